/*
 * Moves a current index along the list of commands and tells the observers after each move. The
 * index stays valid because the constructor puts in a sentinel that is not undoable, so undo stops
 * at 0.
 */
#include "mgui2/command_manager.h"

commandManager::commandManager() {
  commands.push_back(std::make_unique<mNullCommand>());
}

bool commandManager::canUndo() const {
  return current != 0 && commands[current]->undoable;
}

bool commandManager::canRedo() const {
  return current + 1 < commands.size() && commands[current + 1]->undoable;
}

void commandManager::undoCommand() {
  if (!canUndo()) return;
  --current;
  commands[current + 1]->UnExecute();
  announce();
}

void commandManager::redoCommand() {
  if (!canRedo()) return;
  ++current;
  commands[current]->Execute();
  announce();
}

void commandManager::addCommand(std::unique_ptr<mCommand> c) {
  if (!c) return;
  // Drops the undone tail: with 5 commands and current at 2, three remain and the new one lands at
  // index 3.
  commands.resize(current + 1);
  commands.push_back(std::move(c));
  current = commands.size() - 1;
  announce();
}

void commandManager::announce() {
  // An observer may leave while the others are told.
  const std::vector<commandHistoryObserver*> told = observers;
  for (commandHistoryObserver* o : told)
    if (std::find(observers.begin(), observers.end(), o) != observers.end())
      o->history_index_changed(*this, current);
}
