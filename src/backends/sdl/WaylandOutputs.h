// What the compositor says about its outputs (wl_output), kept by the global's name: the place of
// each on the desktop and its scale, as a list in the order the compositor announced them (the
// first is the main monitor, as SDL counts them). An output counts only once it has told all of
// itself (its first "done"); what it says afterwards takes effect at its next "done", so a change
// of mode or scale is one change, never half of one. Pure bookkeeping, no connection.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tavrel {

class WaylandOutputs {
 public:
  struct Told {
    int x = 0, y = 0;                   // geometry: the place on the desktop
    int transform = 0;                  // geometry: WL_OUTPUT_TRANSFORM_*
    int modeWidth = 0, modeHeight = 0;  // the current mode, in physical pixels
    int scale = 1;
  };
  struct Output {
    std::uint32_t name = 0;
    Told pending;
    std::optional<Told> current;  // from the last "done"
  };

  void Add(std::uint32_t name) { outputs_.push_back({name, {}, std::nullopt}); }
  // False when no such output is known.
  bool Remove(std::uint32_t name) {
    return std::erase_if(outputs_, [name](const Output& o) { return o.name == name; }) > 0;
  }
  // What an output tells, before its "done"; null when it is not known (any more).
  Told* Pending(std::uint32_t name) {
    Output* o = Find(name);
    return o ? &o->pending : nullptr;
  }
  // The output told all: true when its place or scale changed (or it is new).
  bool Done(std::uint32_t name) {
    Output* o = Find(name);
    if (!o) return false;
    const bool changed =
        !o->current || Place(*o->current) != Place(o->pending) || o->current->scale != o->pending.scale;
    o->current = o->pending;
    return changed;
  }

  // The place on the desktop, in the compositor's logical units: the mode's size turned with the
  // output and divided by its scale.
  static Rect Place(const Told& t) {
    const bool turned = (t.transform & 1) != 0;  // 90 and 270 degrees, flipped or not
    const int scale = std::max(t.scale, 1);
    const int w = (turned ? t.modeHeight : t.modeWidth) / scale;
    const int h = (turned ? t.modeWidth : t.modeHeight) / scale;
    return {t.x, t.y, t.x + w, t.y + h};
  }

  // The outputs that told all, in the compositor's order, with their places.
  std::vector<std::pair<std::uint32_t, Rect>> Places() const {
    std::vector<std::pair<std::uint32_t, Rect>> places;
    for (const Output& o : outputs_) {
      if (o.current) places.emplace_back(o.name, Place(*o.current));
    }
    return places;
  }
  // The scale of an output that told all; 1 otherwise.
  int ScaleOf(std::uint32_t name) const {
    for (const Output& o : outputs_) {
      if (o.name == name && o.current) return std::max(o.current->scale, 1);
    }
    return 1;
  }

 private:
  Output* Find(std::uint32_t name) {
    for (Output& o : outputs_) {
      if (o.name == name) return &o;
    }
    return nullptr;
  }

  std::vector<Output> outputs_;
};

}  // namespace tavrel
