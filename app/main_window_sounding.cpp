// The main window's side of the sounding window: made for the first
// sounding layer that becomes current, pointed at the current sounding's
// diagram after every open and time step, closed when the main window's
// close is accepted and deleted with the main window.
#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "sounding/sounding_window.h"

void MainWindow::SoundingWindowDeleter::operator()(SoundingWindow* window) const {
  delete window;
}

void MainWindow::tlogpFileOpen() {
  if (batchMode) return;
  // Every sounding layer, of a type-5 file or of an L-band file converted to
  // the same record, told by what the layer is: its file is not read again
  // (it may be gone by now).
  auto* layer = dynamic_cast<mGraphicLayerTlogp*>(gl_man.get_current_graphics());
  if (!layer) return;
  mGraphicTlogp* tlogp = layer->get_tlogp_graphics();
  if (!tlogpWindow) {
    tlogpWindow.reset(new SoundingWindow(tlogp, glWidget, nullptr));
    // A window of its own (no parent), but one of the main window's: it
    // never keeps the program running once the main window has closed,
    // which closes it too (endRun).
    tlogpWindow->setAttribute(Qt::WA_QuitOnClose, false);
  } else
    tlogpWindow->setTlogpGraphics(tlogp);
  tlogpWindow->show();
  tlogpWindow->update();
}
