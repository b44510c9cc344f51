#pragma once
// The files the program reads from its run directory (its working
// directory): palettes and shading maps, the text font, the base map and
// the user guide that Help opens. The build writes all of them into the run
// directory it prepares; a run directory that lacks one draws without it, or
// has no guide to show, so the program says so once, when it starts, instead
// of leaving the forecaster with charts that lack texts or colours.
#include <string>
#include <vector>

// The user guide, beside the pictures it links in the folder of its name.
inline constexpr const char* kUserGuideFile = "tvuserguide.html";

// Every file the build makes for the run directory, by name.
std::vector<std::string> run_directory_files();

// The files of run_directory_files() that are not regular files in `dir`
// this user may read.
std::vector<std::string> missing_run_directory_files(const std::string& dir);

// Why no chart can be drawn in `dir`: it lacks the base map or the text
// font, which every chart is drawn with (the other files serve some charts
// only); empty when it has both.
std::string charts_cannot_be_drawn(const std::string& dir);

// Writes one line to standard error naming the missing files of `dir` (with
// the reason for one that is there but cannot be read) and that the build
// makes them; nothing when none is missing. Returns the
// number of missing files.
int report_missing_run_directory_files(const std::string& dir);
