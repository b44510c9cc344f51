#pragma once
// A component that owns child components and forwards the interface to them
// in drawing order. Every data layer derives from it; an isoline is a
// composite of its line and labels.
#include <vector>

#include "render/mgraphic_component.h"

class mGraphicCompositeComponent : public mGraphicComponent {
 public:
  mGraphicCompositeComponent() = default;
  // The base copy, then a clone of every child of the source, in order.
  mGraphicCompositeComponent(const mGraphicCompositeComponent& other);
  // The base assignment; the current children are deleted and replaced by
  // clones of the source's.
  mGraphicCompositeComponent& operator=(const mGraphicCompositeComponent& other);
  ~mGraphicCompositeComponent() override;

  mGraphicComponent* Clone() const override { return new mGraphicCompositeComponent(*this); }
  void Draw() override;
  void DrawAlwaysOn() override;
  void OnProjChange() override;
  void GenBatchList() override;
  // Appends the child; the composite owns it from now on.
  void Add(mGraphicComponent* child) override;
  // Hands the child to the first direct child with that id (a label goes
  // into its isoline so); nothing happens when there is none, and the caller
  // keeps the child.
  void Add(unsigned long id, mGraphicComponent* child) override;
  // Deletes a direct child; anything else is left alone.
  void Remove(mGraphicComponent* child) override;
  // Deletes the first element with that id found among the direct children
  // or, failing that, below each of them in order. Returns the id when one
  // was removed, else 0.
  unsigned long Remove(unsigned long id) override;
  std::string name() override { return "composite"; }
  bool PointOnObject(float x, float y, float tolerance) const override;
  void OffsetPosition(float dx, float dy, float dz) override;
  // Passes the flag to every child; the composite's own flag is unchanged.
  void set_highlight_status(bool on) override;

  const std::vector<mGraphicComponent*>& getChildren() const { return children; }

 protected:
  // For containers that take id 0 (data layers).
  explicit mGraphicCompositeComponent(no_id_t) : mGraphicComponent(no_id) {}

  std::vector<mGraphicComponent*> children;  // owned, in drawing order
};
