#pragma once
// The base of the option dialogs that edit working copies of a layer's
// records and write them back on Apply or OK (typhoon, city forecast,
// nephogram, synoptic chart, shapefile): the link through which the layer
// is found again on each write, the one widget style of the colour buttons,
// and Apply, OK and Cancel. Nothing reaches the layer before Apply or OK;
// Apply also repaints the main view and keeps the dialog open; Cancel
// writes nothing (what an earlier Apply wrote stays). GUI thread only.
#include <QDialog>

#include "dialogs/option_dialog_link.h"

class QDialogButtonBox;
class QStyle;

class linkedOptionDialog : public QDialog {
  Q_OBJECT

 public:
  void setLink(const mOptionDialogLink& l) { link = l; }

  // Reads the widgets into the working copies and writes them into the
  // layer. False, with nothing written, when the layer has left the layer
  // list; the forecaster is told and the dialog closes.
  virtual bool applyChanges() = 0;

 public slots:
  void accept() override;
  void apply();

 protected:
  explicit linkedOptionDialog(QWidget* parent);

  // Connects the Apply button of the form's button box (call after setupUi).
  void connectApply(QDialogButtonBox* box);
  // The layer now in the dialog's place (without a link: `given`); null,
  // after the forecaster was told and the dialog closed, when it is gone.
  template <typename L>
  L* relocate(L* given) {
    L* now = link.find(given);
    if (!now) layerGone();
    return now;
  }
  // For a dialog whose working copy is the layer's whole `param` record:
  // the record written into the layer now in the dialog's place, which
  // `layer` then points at; false when it is gone (as relocate).
  template <typename L, typename P>
  bool writeParam(L*& layer, const P& param) {
    L* now = relocate(layer);
    if (!now) return false;
    layer = now;
    now->param = param;
    return true;
  }
  // The style the colour buttons are drawn with. A child of the dialog, so
  // it outlives the buttons, which Qt deletes first.
  QStyle* buttonStyle() const { return colorButtonStyle; }

  mOptionDialogLink link;

 private:
  void layerGone();

  QStyle* colorButtonStyle;
};
