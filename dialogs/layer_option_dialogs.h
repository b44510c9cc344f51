#pragma once
// How the layer manager window opens the option dialog of a layer: one
// entry point per dialog, for the row of its layer kind in the window's
// dispatch table. Each builds the dialog with `parent`, runs it modally and
// destroys it when it closes; `host` repaints the main view after Apply and
// makes its GL context current while the dialog changes the layer. The
// layer must stay in place while the dialog runs (the window holds back
// what would replace it, such as an animation step). The analysis defaults are
// copied, never written. Each returns the dialog's result, or -1 when no
// dialog opens: the layer is not of the dialog's kind, or a grid has no
// contour. GUI thread only.
#include "analysis/analysis_param.h"
#include "dialogs/option_dialog_host.h"
#include "layers/mgraphic_layer.h"

class QWidget;

// Kind 1, with the surface defaults.
int exec_surface_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                               const isoline_analysis_param& ia, QWidget* parent,
                               const tagOptionDialogHost& host);
// Kind 2, with the upper-air defaults.
int exec_upperair_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                                const isoline_analysis_param& ia, QWidget* parent,
                                const tagOptionDialogHost& host);
// Kind 3, with the station defaults.
int exec_station_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                               const isoline_analysis_param& ia, QWidget* parent,
                               const tagOptionDialogHost& host);
// Kind 11 (also the wind sub-layers of model layers), with the upper-air
// defaults.
int exec_stream_option_dialog(mGraphicLayer* layer, const obj_analysis_param& oa,
                              const isoline_analysis_param& ia, QWidget* parent,
                              const tagOptionDialogHost& host);
// Kind 4 (grids and the grid sub-layers of model layers, pre-projected ones
// included), on the settings of the layer's first contour.
int exec_contour_dialog(mGraphicLayer* layer, QWidget* parent, const tagOptionDialogHost& host);
