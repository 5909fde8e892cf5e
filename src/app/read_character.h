// The one console operation only the dialogue uses: reading a character.
#pragma once

/// Reads one character of standard input, decoded in the system's default
/// 8-bit code page (UTF-8 on POSIX, the ANSI code page on Windows); no blanks
/// are skipped. A line end reads as carriage return (13), leaving its line feed
/// unread; the end of input reads as 26, taking nothing. Bytes that are no
/// single 16-bit character record kInvalidInput and read as 0.
char16_t ReadCharacter();
