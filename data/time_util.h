#pragma once
// Data times as six ints (year, month 1-12, day, hour 0-23, minute, second):
// comparison, calendar arithmetic, the text forms used in descriptions,
// file names and labels, the local clock and a stopwatch. No state of their
// own; all calendar rules are Gregorian.
//
// Text forms:
//   long time            2009-07-15_08:00:00   timeint2string / timestring2int
//   print time           09-07-15_08:00:00     mGetPrintTime (four-digit year on request)
//   meteorological time  09071508              mGetMeteorTime (2009071508 on request)
//   data file name       09071508.024          tduGetTimeByFilename (time, '.', forecast hours)
// The two-digit year is year - 2000: the short forms serve the years 2000 to 2099.

// Time units of timeadd, timesub and timediff.
enum : int {
  TIME_UNIT_SECOND = 1,
  TIME_UNIT_MINUTE = 2,
  TIME_UNIT_HOUR = 3,
  TIME_UNIT_DAY = 4,
  TIME_UNIT_MONTH = 5,
  TIME_UNIT_YEAR = 6,
};

// Buffer sizes (terminating NUL included) of the text forms for years 0 to 9999
// (two-digit forms: 2000 to 2099). Longer texts of out-of-range fields are cut
// to these sizes, so a buffer of this size never overflows.
inline constexpr int TIME_LONG_SIZE = 20;    // 2009-07-15_08:00:00
inline constexpr int TIME_PRINT_SIZE = 20;   // 09-07-15_08:00:00, or with the four-digit year
inline constexpr int TIME_METEOR_SIZE = 11;  // 09071508, or 2009071508

// Days of a common year before each month (entry m-1 for month m); entry 12
// is the length of the year.
extern const int monthjday[13];
// Length of the month before month m at entry m-1 (entry 0: December).
extern const int monthnday[13];

// Reverses the byte order of each of n consecutive 4-byte words in place.
void byteswap(void* words, unsigned n);

// 1 for a Gregorian leap year, else 0.
int leap(int year);

// 1 when the first time is later, 0 when equal, -1 when earlier (fields
// compared in the order year, month, day, hour, minute, second).
int timecmp(int y1, int m1, int d1, int h1, int mi1, int s1, int y2, int m2, int d2, int h2, int mi2, int s2);

// Long time form into buf (TIME_LONG_SIZE bytes); returns buf, or null when buf is null.
char* timeint2string(char* buf, int year, int month, int day, int hour, int minute, int second);

// Reads the long time form from the first `length` characters of text.
// 0, or 1 when text is null or a separator is missing; the fields read before
// the missing separator are already stored.
int timestring2int(const char* text, int length, int* year, int* month, int* day, int* hour, int* minute,
                   int* second);

// Stores first minus second in `unit` (units 5 and 6 count whole calendar
// months and years; any unit other than 2 to 6 counts seconds). A result
// beyond the range of int is stored as INT_MAX or INT_MIN. Always returns 0.
int timediff(int y1, int m1, int d1, int h1, int mi1, int s1, int y2, int m2, int d2, int h2, int mi2, int s2,
             int unit, int* result);

// Add or subtract n units in place. 0, or 1 (time unchanged) when unit is
// outside 1 to 6, n has all bits set, the month is outside 1 to 12 where the
// calendar is needed, or the year would leave the range of int.
int timeadd(int* year, int* month, int* day, int* hour, int* minute, int* second, unsigned n, int unit);
int timesub(int* year, int* month, int* day, int* hour, int* minute, int* second, unsigned n, int unit);

// Print time form into buf (TIME_PRINT_SIZE bytes); returns buf or null.
char* mGetPrintTime(char* buf, int year, int month, int day, int hour, int minute, int second,
                    short fourDigitYear);
// Meteorological time form into buf (TIME_METEOR_SIZE bytes); returns buf or null.
char* mGetMeteorTime(char* buf, int year, int month, int day, int hour, short fourDigitYear);

// The current local time (four-digit year, month 1 to 12).
void mGetLocalTime(int& year, int& month, int& day, int& hour, int& minute, int& second);
char* mGetCurrentMeteorTime(char* buf, short fourDigitYear);
char* mGetCurrentPrintTime(char* buf, short fourDigitYear);

// Milliseconds between two readings of the local clock since midnight, `from`
// then `to`, with midnight passed at most once.
unsigned mtime_span(unsigned from, unsigned to);

// Stopwatch on the local clock; resolution one second.
class mTime {
 public:
  void start() { startTime = currentTime(); }
  // Milliseconds since start(); assumes less than a day passed.
  unsigned elapsed() const { return mtime_span(startTime, currentTime()); }
  // Milliseconds since local midnight.
  static unsigned currentTime();

  unsigned startTime = 0;
};

// Time of a data file name such as 09071508.024: year (two digits, 2000 added),
// month, day, hour, and the forecast hours from the 10th character on. 0, or 1
// (outputs unchanged) for a null name, one of 11 characters or fewer, or one
// whose time digits are not a valid hour of a calendar day.
int tduGetTimeByFilename(const char* name, int* year, int* month, int* day, int* hour, int* forecastHours);

// The path whose file name's leading time is moved by n units (back by -n when
// n is 0 or less); the rest of the path stays as it was. A new malloc'd
// string the caller frees, or null when the name carries no time, the shift
// fails or the new time has no two-digit year.
char* tduGetFilenameByRelativeTimeInterval(const char* path, int n, int unit);
