// The undo and redo history: walking back and forth, the redo tail dropped
// by a new edit, and the barrier of a command that cannot be undone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mgui2/command_manager.h"

namespace {

// Logs what the history asks of it: "+name" for redo, "-name" for undo,
// "~name" when deleted.
class logged : public mCommand {
 public:
  logged(std::vector<std::string>* log, std::string name, bool undoable = true)
      : mCommand(undoable), log(log), name(std::move(name)) {}
  ~logged() override { log->push_back("~" + name); }
  void Execute() override { log->push_back("+" + name); }
  void UnExecute() override { log->push_back("-" + name); }

 private:
  std::vector<std::string>* log;
  std::string name;
};

using strings = std::vector<std::string>;

TEST(CommandHistory, WalksBackAndForthOverItsEdits) {
  strings log;
  commandManager h;
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  h.undoCommand();
  h.redoCommand();
  EXPECT_TRUE(log.empty()) << "a fresh history has nothing to replay";

  h.addCommand(std::make_unique<logged>(&log, "a"));
  EXPECT_TRUE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  h.undoCommand();
  EXPECT_FALSE(h.canUndo());
  EXPECT_TRUE(h.canRedo());
  h.undoCommand();  // nothing left to undo
  h.redoCommand();
  h.redoCommand();  // nothing left to redo
  EXPECT_EQ(log, (strings{"-a", "+a"}));
  EXPECT_TRUE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
}

TEST(CommandHistory, ANewEditDropsTheUndoneOnesForGood) {
  strings log;
  commandManager h;
  for (const char* n : {"a", "b", "c"}) h.addCommand(std::make_unique<logged>(&log, n));
  h.undoCommand();
  h.undoCommand();
  h.addCommand(std::make_unique<logged>(&log, "d"));
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.size(), 3u) << "sentinel, a and d";
  h.undoCommand();
  h.undoCommand();
  EXPECT_FALSE(h.canUndo());
  EXPECT_EQ(log, (strings{"-c", "-b", "~b", "~c", "-d", "-a"}));
  h.redoCommand();
  h.redoCommand();
  EXPECT_EQ(log.back(), "+d") << "redo walks a, then d";
  h.addCommand(nullptr);
  EXPECT_EQ(h.size(), 3u) << "a null command is not recorded";
}

TEST(CommandHistory, ACommandThatCannotBeUndoneIsABarrier) {
  strings log;
  commandManager h;
  h.addCommand(std::make_unique<logged>(&log, "before"));
  h.addCommand(std::make_unique<logged>(&log, "new chart", false));
  EXPECT_FALSE(h.canUndo()) << "neither the barrier nor what came before it can be undone";
  h.addCommand(std::make_unique<logged>(&log, "edit"));
  h.undoCommand();
  EXPECT_FALSE(h.canUndo());
  h.undoCommand();
  EXPECT_EQ(log, (strings{"-edit"}));
}

// The history says where it stands after every add, undo and redo that
// stepped, and nothing for one that could not.
TEST(CommandHistory, ObserversFollowEveryStep) {
  strings log;
  commandManager h;
  struct follower : commandHistoryObserver {
    void history_index_changed(const commandManager& history, std::size_t index) override {
      EXPECT_EQ(index, history.position());
      steps.push_back(index);
      undo.push_back(history.canUndo());
    }
    std::vector<std::size_t> steps;
    std::vector<bool> undo;
  } f;
  h.add_observer(&f);
  h.add_observer(&f);
  h.undoCommand();  // nothing to undo
  h.addCommand(std::make_unique<logged>(&log, "a"));
  h.addCommand(std::make_unique<logged>(&log, "b"));
  h.undoCommand();
  h.undoCommand();
  h.undoCommand();  // nothing left
  h.redoCommand();
  h.addCommand(std::make_unique<logged>(&log, "new chart", false));
  h.undoCommand();  // the barrier
  h.addCommand(nullptr);
  EXPECT_EQ(f.steps, (std::vector<std::size_t>{1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(f.undo, (std::vector<bool>{true, true, true, false, true, false}));
  h.remove_observer(&f);
  h.redoCommand();
  h.addCommand(std::make_unique<logged>(&log, "c"));
  EXPECT_EQ(f.steps.size(), 6u);
}

}  // namespace
