#pragma once
// L-band radiosonde files: records of a key block (station and flight)
// followed by one element block (one level), in a second-resolution or a
// minute-resolution layout. Consecutive records of one station form one
// sounding; the soundings convert to a type-5 record.
//
// A "line" is the next line holding a character other than blank, tab, CR
// and line end (lines of white space alone are skipped), read up to 255
// characters. Its words are separated by blanks; numbers are read as reals,
// integer fields keep the whole part. A word is cut to its field's width - 1.
// 999999 marks a missing measurement.
#include <cstdio>
#include <vector>

#include "data/data_file.h"
#include "data/diamond_sounding.h"

inline constexpr float LBAND_MISSING = 999999.0f;

// The 13 lines of a key block, field by field in file order.
struct LBandSoundingsKey {
  char word1_1[20], word1_2[13];
  char word2_1[9], word2_2[7], year[5], month[3], day[3], hour[3], word2_7[10];
  char word3_1[10], word3_2[13], word3_3[15];
  char word4_1[15], word4_2[15];
  char word5[15];
  int ival5;
  int station;  // station number
  float latitude, longitude;
  float elevation;
  int ival6[4];
  float fval6;
  float fval7a;
  int ival7;
  float fval7[4];
  float fval8[6];
  float fval9[4];
  int ival9[2];
  int ival10;
  float fval10[5];
  float fval11[4];
  int ival11[2];
  int ival12[6];
  float fval13[3];
  int ival13[2];
};

struct LBandSoundingsSecondElement {
  char word1_1[20], word1_2[12], word1_3[4], word1_4[2];
  char word2[2];
  int ival2;
  float temperature;  // degrees Celsius
  float pressure;     // hPa
  float humidity;     // relative, %
  float fval2;
  float fval3[4];
  float windDirection, windSpeed;
  float height;
  unsigned char bytes4[11];
};

struct LBandSoundingsMinuteElement {
  char word1_1[20], word1_2[13], word1_3[5], word1_4[3];
  char word2[3];
  int ival2;
  float temperature, pressure, humidity, windDirection;
  float windSpeed, height;
  float fval3[2];
  unsigned char bytes3[8];
};

// One element block of either layout; LBandSoundings::mode tells which.
union LBandSoundingsElement {
  LBandSoundingsSecondElement second;
  LBandSoundingsMinuteElement minute;
};

struct LBandSoundingsRecord {
  LBandSoundingsKey key;  // of the sounding's last record
  std::vector<LBandSoundingsElement> elements;  // levels in file order
};

struct LBandSoundings {
  std::vector<LBandSoundingsRecord> soundings;
  int mode = 0;  // 0 unknown, 1 second-resolution, 2 minute-resolution
};

// True for a line of blanks, tabs, CRs and line ends alone, and for "".
bool is_blankline(const char* line);

// One block from an open file: 0, or -1 when a line is missing or does not
// hold exactly the block's words and numbers.
int read_lbandsoundings_datakey(FILE* file, LBandSoundingsKey& key);
int read_lbandsoundings_second_element(FILE* file, LBandSoundingsSecondElement& element);
int read_lbandsoundings_minute_element(FILE* file, LBandSoundingsMinuteElement& element);

// Reads a whole file; soundings are appended to the list. 0 or -1.
int read_lbandsoundings(const char* path, LBandSoundings& soundings, tagReadStatus* status);
inline int read_lbandsoundings(const char* path, LBandSoundings& soundings) {
  return read_lbandsoundings(path, soundings, nullptr);
}

// Dew point in degrees Celsius from relative humidity (%) and temperature
// (degrees Celsius), by the Magnus form; 9999 when either is missing
// (999999) or the humidity gives no dew point (0 % or less).
double convert_t2td(double humidity, double temperature);

// Fills the type-5 record: one station per sounding. -1 when there is no
// sounding, else 0.
int convert_lbandsoundings2data5(const LBandSoundings& soundings, tag_tavrix_data5& data5);

// Saves the converted record beside the L-band file, as its path with
// ".txt" appended, through the type-5 writer (temporary and rename). A file
// already there is replaced only when it is such a copy (a type-5 file whose
// description ends in an L-band mark); any other file is left alone and -1
// returned with a message.
int write_lbandsoundings_copy(const char* lband_path, const tag_tavrix_data5& data5);
