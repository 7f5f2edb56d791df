/* The multimedia library libmdm: sound files played to the end on an ALSA device.
 *
 * The program loads it at run time by name ("MDM") and looks up mciSendCommand.  A file is
 * opened as a device (MCI_OPEN with MCI_OPEN_ELEMENT names it; the device id comes back in the
 * record), played (MCI_PLAY with MCI_WAIT returns when the sound has been played out), perhaps
 * stopped from another thread (MCI_STOP), and closed (MCI_CLOSE).  Files are decoded with
 * libsndfile (WAV, FLAC, Ogg and everything else it reads) and played on the ALSA device
 * TAMZEL_AUDIO_DEVICE, else "default"; the samples are resampled when the device cannot take
 * the file's rate.
 *
 * Nothing waits for ever: only a regular file is opened as an element (a FIFO is never waited
 * for), and a play ends within the sound's length and a margin of two seconds even when the
 * device stops taking samples; such a device is given up until it comes back.  A file whose
 * rate is below 1000 Hz or above 768000 Hz is refused, and one that yields less than a tenth
 * of a second of sound does not play.  Plain C. */
#ifndef TAMZEL_MDM_H
#define TAMZEL_MDM_H

#include "pm/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MDM_API __attribute__((visibility("default")))

/* Messages. */
#define MCI_OPEN 1
#define MCI_CLOSE 2
#define MCI_PLAY 4
#define MCI_STOP 6

/* Flags. */
#define MCI_NOTIFY 0x0001
#define MCI_WAIT 0x0002
#define MCI_OPEN_ELEMENT 0x0100
#define MCI_OPEN_ALIAS 0x0200
#define MCI_OPEN_SHAREABLE 0x2000

/* Results: 0 is success; the error values are this library's own. */
#define MCIERR_SUCCESS 0
#define MCIERR_INVALID_DEVICE_ID 5001    /* no open device has this id */
#define MCIERR_UNRECOGNIZED_COMMAND 5002 /* a message this library does not know */
#define MCIERR_MISSING_PARAMETER 5003    /* no record, or no element name to open */
#define MCIERR_UNSUPPORTED_FLAG 5004     /* a flag this library does not offer */
#define MCIERR_FILE_NOT_FOUND 5005       /* the element names no readable file */
#define MCIERR_UNSUPPORTED_FORMAT 5006   /* the file is no sound that can be decoded */
#define MCIERR_NO_DEVICE 5007            /* the sound device cannot be opened or set up */
#define MCIERR_DEVICE_FAILED 5008        /* the sound device failed while playing */
#define MCIERR_READ_FAILED 5009          /* the file could not be decoded to its end */
#define MCIERR_OUT_OF_MEMORY 5010
#define MCIERR_NO_AUDIO 5011 /* the file yields less than a tenth of a second of sound */

typedef struct _MCI_OPEN_PARMS {
  HWND hwndCallback; /* window notified with MCI_NOTIFY; unused with MCI_WAIT */
  USHORT usDeviceID; /* out: the id of the opened device */
  USHORT usReserved0;
  PSZ pszDeviceType;  /* 0: the device is chosen from the file */
  PSZ pszElementName; /* the sound file's path (MCI_OPEN_ELEMENT) */
  PSZ pszAlias;       /* unused */
} MCI_OPEN_PARMS, *PMCI_OPEN_PARMS;

typedef struct _MCI_GENERIC_PARMS {
  HWND hwndCallback;
} MCI_GENERIC_PARMS, *PMCI_GENERIC_PARMS;

typedef ULONG (*PFNMCISENDCOMMAND)(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1,
                                   PVOID pParam2, USHORT usUserParm);

/* Opens, plays, stops or closes a sound device.  ulParam1 holds the flags, pParam2 the
 * message's record.  Answers MCIERR_SUCCESS or one of the error values above.  Safe from any
 * thread; one device is played by one thread at a time.  MCI_STOP ends the play in progress on
 * the device (which then answers MCIERR_SUCCESS), or, when none is in progress, the next one
 * as it starts; it needs no record. */
MDM_API ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                             USHORT usUserParm);

#ifdef __cplusplus
}
#endif

#endif
