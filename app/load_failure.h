#pragma once
// Why a file given to the window made no layer, or an image could not be
// saved, in one line for the status bar or a message box. The loaders and
// the image export have already said what went wrong on standard error;
// these look at the file again, without a word on standard error, to name
// the reason a user can act on.
#include <QString>

// "Cannot open <file>: <reason>." or "Cannot show <file>: <reason>."
QString describe_load_failure(const char* path);
// "Cannot save the image <file>: <reason>."
QString describe_export_failure(const char* path);
