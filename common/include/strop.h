// In-place helpers for NUL-terminated texts read from the program's text data files.
#pragma once

// Ends the text at the first occurrence of c, if any; answers the text.
char *cutAtChar(char *text, char c);

// Removes leading blanks (space, tab) and trailing blanks (space, tab, line feed), moving
// what remains to the start of the buffer; answers the text.
char *trimBlanks(char *text);
