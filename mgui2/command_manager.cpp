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
}

void commandManager::redoCommand() {
  if (!canRedo()) return;
  ++current;
  commands[current]->Execute();
}

void commandManager::addCommand(std::unique_ptr<mCommand> c) {
  if (!c) return;
  commands.resize(current + 1);
  commands.push_back(std::move(c));
  current = commands.size() - 1;
}
