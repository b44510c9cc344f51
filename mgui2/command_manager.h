#pragma once
// The undo and redo history of the chart edits. Every edit is a command that
// has already done its work when it is handed to the history; the history
// keeps the commands in order with a current position and walks back
// (UnExecute) and forth (Execute) over them. A command that is not undoable
// is a barrier: neither it nor anything before it can be undone. The program
// has one history, cmnd_man, shared by all charts. GUI thread only.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

class mCommand {
 public:
  explicit mCommand(bool undoable) : undoable(undoable) {}
  virtual ~mCommand() = default;
  mCommand(const mCommand&) = delete;
  mCommand& operator=(const mCommand&) = delete;

  // Redo: perform the edit again.
  virtual void Execute() = 0;
  // Undo: reverse it.
  virtual void UnExecute() = 0;

  const bool undoable;
};

// The sentinel at the start of every history: nothing to undo or redo.
class mNullCommand : public mCommand {
 public:
  mNullCommand() : mCommand(false) {}
  void Execute() override {}
  void UnExecute() override {}
};

class commandManager;

// What follows the history (the Undo and Redo states, the view): told when
// it moved, as an undo stack announces its index changing, so that nobody
// has to set them by hand after each command. Not owned; an observer leaves
// the history before it goes.
class commandHistoryObserver {
 public:
  virtual ~commandHistoryObserver() = default;
  // After a command was added, undone or redone (its edit in effect or
  // reversed by then), with the new current position; never for an undo or
  // redo that could not step.
  virtual void history_index_changed(const commandManager& history, std::size_t index) = 0;
};

class commandManager {
 public:
  commandManager();
  commandManager(const commandManager&) = delete;
  commandManager& operator=(const commandManager&) = delete;

  // The command at the current position is undoable (the sentinel is not).
  bool canUndo() const;
  // A command follows the current position and it is undoable.
  bool canRedo() const;
  // Steps back over the current command and reverses it; nothing when
  // canUndo() does not hold.
  void undoCommand();
  // Steps forward and performs the command now current again; nothing when
  // canRedo() does not hold.
  void redoCommand();
  // Takes the command, whose edit is done: the undone commands after the
  // current position are deleted, the command is appended and becomes
  // current. A null command is ignored.
  void addCommand(std::unique_ptr<mCommand> c);

  // The history, sentinel first, and the index of the current command.
  std::size_t size() const { return commands.size(); }
  std::size_t position() const { return current; }
  const mCommand* at(std::size_t i) const { return commands.at(i).get(); }

  // Adding twice, or removing one that was never added, does nothing.
  void add_observer(commandHistoryObserver* o) {
    if (o && std::find(observers.begin(), observers.end(), o) == observers.end()) observers.push_back(o);
  }
  void remove_observer(commandHistoryObserver* o) {
    observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
  }

 private:
  void announce();

  std::vector<std::unique_ptr<mCommand>> commands;  // owned; [0] is the sentinel
  std::size_t current = 0;                          // always a valid index
  std::vector<commandHistoryObserver*> observers;   // not owned
};
