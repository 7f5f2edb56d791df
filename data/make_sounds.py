#!/usr/bin/env python3
"""Makes the default alarm sounds: short mono WAV files synthesised here, so that they are
ours to ship.  Run it from this folder; it rewrites alarm.wav and bell.wav.

alarm.wav: three rising two-note calls, the classic sound of an alarm clock.
bell.wav:  one soft bell stroke, its overtones dying away.
"""
import math
import struct
import wave

RATE = 22050


def envelope(t, attack, decay):
    """A quick rise and an exponential decay, so that no note starts or stops with a click."""
    rise = min(1.0, t / attack)
    return rise * math.exp(-t / decay)


def note(freq, seconds, decay, partials=((1.0, 1.0),)):
    frames = int(RATE * seconds)
    out = []
    for i in range(frames):
        t = i / RATE
        fade = min(1.0, (frames - i) / (0.01 * RATE))
        s = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        out.append(s * envelope(t, 0.005, decay) * fade)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(name, samples, peak=0.7):
    top = max(abs(s) for s in samples) or 1.0
    data = b"".join(struct.pack("<h", int(round(s / top * peak * 32767))) for s in samples)
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    call = note(880, 0.18, 0.3, ((1, 1.0), (2, 0.3))) + note(1175, 0.25, 0.3, ((1, 1.0), (2, 0.3)))
    alarm = []
    for _ in range(3):
        alarm += call + silence(0.15)
    write("alarm.wav", alarm)

    bell = note(660, 2.0, 0.6, ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.1)))
    write("bell.wav", bell)


if __name__ == "__main__":
    main()
