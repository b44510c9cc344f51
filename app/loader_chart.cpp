/*
 * Opens synoptic chart files as layers of gl_man, saves the chart being drawn under a chosen name,
 * and autosaves the charts among the drawn layers. Both saves go through the chart's
 * synchronize_data, given a path for a named save and null for an automatic one, and count only a
 * return of 1 as written. The chart's unwritten count is read after such a return.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <QFile>
#include <QString>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "data/diamond_chart.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgral_toolkit.h"

namespace {

// Tells once per save what the chart file could not hold.
void report_unwritten(const mGraphicSynopticChart& chart, const char* path) {
  if (chart.unwritten > 0)
    std::fprintf(stderr, "%d chart element(s) have no code in a chart file and were not written to %s.\n",
                 chart.unwritten, path);
}

// The chart's name (system text) as the window's messages carry names: as
// file names are spelt.
std::string message_name(mGraphicSynopticChart& chart) {
  return QFile::encodeName(QString::fromStdWString(mgral_decode_text(chart.name().c_str()))).toStdString();
}

}  // namespace

// Both refusals come before the file is read, so a refused replacement leaves the layer list and
// the edited chart untouched.
bool process_tavrix_datatype14(const char* path, bool add, tagReadStatus* status) {
  if (!add) {
    // A chart takes the place only of a chart, and never of one whose
    // edits would go with it.
    auto* current = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_current_graphics());
    if (gl_man.get_layer_type(gl_man.current_index) != LAYER_SYNOPTIC_CHART || !current) {
      read_reason(status, "it is a chart file and the current layer is not a chart layer");
      std::fprintf(stderr, "%s is a chart file; the current layer is not a chart layer.\n", path);
      return false;
    }
    if (current->modified) {
      const std::string name = message_name(*current);
      read_reason(status, "the chart %s has edits that are not saved", name.c_str());
      std::fprintf(stderr, "The chart %s has edits that are not saved; it is not replaced by %s.\n", name.c_str(),
                   path);
      return false;
    }
  }
  tavrix_data14 chart;
  if (read_datatype14(path, chart, status) != 0) return false;
  if (status && !status->notice.empty()) status->notice = std::string(path) + ": " + status->notice + ".";
  // The record is moved into the layer, so chart must not be read after this line.
  auto* layer = new mGraphicSynopticChart(path, std::move(chart));
  layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(LAYER_SYNOPTIC_CHART, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}

bool save_as_tavrix_file(const char* path, int* unwritten) {
  // Zeroed first, so each false return leaves the caller a count of 0.
  if (unwritten) *unwritten = 0;
  auto* chart = dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  if (!chart) return false;
  if (!path || !*path) {
    std::fputs("No file name to save the chart to.\n", stderr);
    return false;
  }
  const bool written = chart->synchronize_data(path) == 1;
  if (written) {
    report_unwritten(*chart, path);
    if (unwritten) *unwritten = chart->unwritten;
  }
  return written;
}

std::string chart_journal_failure(mGraphicSynopticChart& chart, int error) {
  return "the chart \"" + message_name(chart) + "\" cannot be written to its temporary file" +
         (chart.tmp_filename.empty() ? std::string() : " " + chart.tmp_filename) + ": " + std::strerror(error);
}

// True means that a chart was found, not that it was saved; a failed save is passed back through
// failure, which keeps the first one while the later charts are still tried.
bool autosave_synopticchart(std::string* failure) {
  bool any = false;
  if (failure) failure->clear();
  for (mGraphicLayer* layer : gl_man.get_all_drawn_graphics()) {
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(layer);
    if (!chart) continue;
    any = true;
    // A chart without edits since its last automatic save has nothing to write.
    const bool due = chart->modified_since_autosave;
    // Cleared so that an error left by earlier work is not given as this save's reason; a save
    // that fails with errno still 0 is reported as EIO.
    errno = 0;
    if (chart->synchronize_data(nullptr) == 1)
      report_unwritten(*chart, chart->tmp_filename.c_str());
    else if (due && failure && failure->empty())
      *failure = chart_journal_failure(*chart, errno ? errno : EIO);
  }
  return any;
}
