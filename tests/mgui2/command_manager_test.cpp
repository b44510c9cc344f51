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

}  // namespace
