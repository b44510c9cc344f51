#pragma once
// The version file of the update server, read in memory: the text after the
// product's entry name gives the version it names.
#include <QByteArray>

// What the version file names. After the first "tarnvue-unix" and the one
// character after it stand up to three numbers, each ended by ".", the list
// optionally ended by "#"; numbers not given count as 0. False when the file
// names no version that can be compared: no entry name, a number not ended
// by ".", or a number of more than 9 digits.
bool parse_update_reply(const QByteArray& reply, long version[3]);
// Whether the reply names a version newer than this program's 1.3.0235.
bool update_reply_is_newer(const QByteArray& reply);
