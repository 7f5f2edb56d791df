/* Profiles: keyed binary values under an application name, in the user and system profiles. */
#ifndef PM_PROFILE_H
#define PM_PROFILE_H

#include "pm/types.h"

#define HINI_PROFILE ((HINI)0) /* reads: user, then system profile */
#define HINI_USERPROFILE ((HINI)(intptr_t)-1)
#define HINI_SYSTEMPROFILE ((HINI)(intptr_t)-2)
#define HINI_USER HINI_USERPROFILE
#define HINI_SYSTEM HINI_SYSTEMPROFILE

PM_BEGIN_DECLS

/* A failing call records its error for the calling thread (WinGetErrorInfo): PMERR_NOT_FOUND
 * when nothing is stored under the names, PMERR_INI_READ_FAILED or PMERR_INI_WRITE_FAILED with
 * the profile's reason, PMERR_INVALID_INI_FILE_HANDLE, PMERR_INVALID_PARAMETER. */

/* Fills at most *pulBufferMax bytes and sets it to the number copied; answers FALSE and leaves
 * the buffer untouched when the key does not exist. */
PMAPI BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                               PULONG pulBufferMax);
/* The stored size of a key's value (key 0: the list of keys of the application). */
PMAPI BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
/* pData 0 deletes the key; pszKey 0 deletes every key of the application. */
PMAPI BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void *pData,
                               ULONG cchDataLen);
/* One write of a batch, with the meaning of PrfWriteProfileData's arguments. */
typedef struct _PRFWRITE {
  PCSZ pszApp;
  PCSZ pszKey;       /* 0: every key of the application goes */
  const void *pData; /* 0: the key goes */
  ULONG cbData;
} PRFWRITE, *PPRFWRITE;
/* Ours, without a counterpart: the writes in order in one transaction, all of them or none
 * (none when one fails, or when the process dies on the way). */
PMAPI BOOL PrfWriteProfileBatch(HINI hini, const PRFWRITE *pWrites, ULONG cWrites);
PMAPI BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
/* Answers the length copied including the terminator; the default when the key is missing. */
PMAPI ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                  PVOID pBuffer, ULONG cchBufferMax);
PMAPI LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
PMAPI HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
PMAPI BOOL PrfCloseProfile(HINI hini);

PM_END_DECLS

#endif
