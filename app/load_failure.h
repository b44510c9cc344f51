#pragma once
// Why a file given to the window made no layer, or an image could not be
// saved, in one line for the status bar or a message box.
#include <QString>
#include <string>

// "Cannot open <file>: <reason>.", the reason as the reader gave it
// (tagReadStatus); none given says so without guessing.
QString describe_load_failure(const char* path, const std::string& reason);
// "Cannot save the image <file>: <reason>."
QString describe_export_failure(const char* path, const std::string& why = std::string());
