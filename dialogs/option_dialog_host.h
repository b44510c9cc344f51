#pragma once
// What an option dialog asks of the window that runs it, which lives above
// this library: the repaint of the main view after Apply, and the main
// view's GL context made current while the dialog changes the layer (the
// layer's contours and streamlines are display lists of that context, made
// and deleted as the layer is analysed and restyled). Any of them may be
// empty. GUI thread only.
#include <functional>

struct tagOptionDialogHost {
  std::function<void()> updateWindow;
  std::function<void()> makeViewCurrent;
  std::function<void()> doneViewCurrent;

  // The view's context current while it lives.
  class change_scope {
   public:
    explicit change_scope(const tagOptionDialogHost& h) : host(h) {
      if (host.makeViewCurrent) host.makeViewCurrent();
    }
    ~change_scope() {
      if (host.doneViewCurrent) host.doneViewCurrent();
    }
    change_scope(const change_scope&) = delete;
    change_scope& operator=(const change_scope&) = delete;

   private:
    const tagOptionDialogHost& host;
  };

  void repaint() const {
    if (updateWindow) updateWindow();
  }
};
