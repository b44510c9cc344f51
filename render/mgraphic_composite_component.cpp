/*
 * Keeps a vector of owned child pointers and passes calls made on the group to the children in
 * vector order, so what was added last is drawn last. The loops test for null because a copy can
 * hold empty slots. Children are deleted by the destructor, by assignment and by the two Remove
 * methods.
 */
#include "render/mgraphic_composite_component.h"

#include <algorithm>

mGraphicCompositeComponent::mGraphicCompositeComponent(const mGraphicCompositeComponent& other)
    : mGraphicComponent(other) {
  // A child whose class keeps the base Clone yields nullptr, which is stored as an empty slot.
  for (const mGraphicComponent* c : other.children)
    if (c) children.push_back(c->Clone());
}

mGraphicCompositeComponent& mGraphicCompositeComponent::operator=(const mGraphicCompositeComponent& other) {
  if (this == &other) return *this;  // the children would be deleted before being cloned
  mGraphicComponent::operator=(other);
  // Clone first, so a source that is one of our own children stays alive.
  std::vector<mGraphicComponent*> copies;
  for (const mGraphicComponent* c : other.children)
    if (c) copies.push_back(c->Clone());
  // This may delete the source itself, so other must not be read from here on.
  for (mGraphicComponent* c : children) delete c;
  children = std::move(copies);
  return *this;
}

mGraphicCompositeComponent::~mGraphicCompositeComponent() {
  for (mGraphicComponent* c : children) delete c;
}

void mGraphicCompositeComponent::Draw() {
  for (mGraphicComponent* c : children)
    if (c) c->Draw();
}

void mGraphicCompositeComponent::DrawAlwaysOn() {
  for (mGraphicComponent* c : children)
    if (c) c->DrawAlwaysOn();
}

void mGraphicCompositeComponent::OnProjChange() {
  for (mGraphicComponent* c : children)
    if (c) c->OnProjChange();
}

void mGraphicCompositeComponent::GenBatchList() {
  for (mGraphicComponent* c : children)
    if (c) c->GenBatchList();
}

void mGraphicCompositeComponent::Add(mGraphicComponent* child) {
  // Duplicates are not checked: a pointer added twice would be deleted twice.
  if (child) children.push_back(child);
}

void mGraphicCompositeComponent::Add(unsigned long id, mGraphicComponent* child) {
  for (mGraphicComponent* c : children)
    if (c && c->id == id) {
      c->Add(child);
      return;
    }
}

void mGraphicCompositeComponent::Remove(mGraphicComponent* child) {
  auto it = std::find(children.begin(), children.end(), child);
  // Without the null test, a null argument would match and erase an empty slot.
  if (it == children.end() || child == nullptr) return;
  children.erase(it);
  delete child;
}

unsigned long mGraphicCompositeComponent::Remove(unsigned long id) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    mGraphicComponent* c = *it;
    if (!c) continue;
    if (c->id == id) {
      children.erase(it);
      delete c;
      return id;
    }
    // Searches below this child before its next sibling: with children 5 (holding a 9) and 9,
    // Remove(9) deletes the nested one.
    if (c->Remove(id) == id) return id;
  }
  return 0;
}

bool mGraphicCompositeComponent::PointOnObject(float x, float y, float tolerance) const {
  for (const mGraphicComponent* c : children)
    if (c && c->PointOnObject(x, y, tolerance)) return true;
  return false;
}

void mGraphicCompositeComponent::OffsetPosition(float dx, float dy, float dz) {
  for (mGraphicComponent* c : children)
    if (c) c->OffsetPosition(dx, dy, dz);
}

void mGraphicCompositeComponent::set_highlight_status(bool on) {
  for (mGraphicComponent* c : children)
    if (c) c->set_highlight_status(on);
}
