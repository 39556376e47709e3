#pragma once
// Small skeletons and atlases written in the tests, shared by the runtime's test files.
#include <string>

namespace spinetest {

inline const char* kAtlas =
    "parts.png\n"
    "size: 64, 32\n"
    "block\n"
    "  xy: 0, 0\n"
    "  size: 32, 16\n"
    "turned\n"
    "  rotate: true\n"
    "  xy: 32, 0\n"
    "  size: 16, 8\n";

// root at (10, 20); arm on it at x 50, turned 90 degrees in its setup pose. "swing" turns the
// arm from 0 to 90 degrees over one second and moves the root 10 to the right; "step" keys an
// event at 0.5 s with a text; "still" lasts two seconds and keys nothing but its end.
inline const char* kTwoBones = R"({
  "bones": [
    {"name": "root", "x": 10, "y": 20},
    {"name": "arm", "parent": "root", "x": 50, "rotation": 90, "length": 40}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "block"},
    {"name": "glow", "bone": "arm", "attachment": "block", "blend": "additive", "color": "ff000080"}
  ],
  "skins": {"default": {
    "body": {"block": {"x": 10, "width": 20, "height": 10}},
    "glow": {"block": {"width": 4, "height": 4}, "spare": {"path": "turned", "width": 8, "height": 16}}
  }},
  "events": {"thud": {"int": 3, "string": "boom"}, "plain": {}},
  "animations": {
    "swing": {
      "bones": {
        "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}
      }
    },
    "step": {
      "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 100}]}},
      "slots": {"glow": {"attachment": [{"time": 0.25, "name": "spare"}, {"time": 0.75, "name": ""}]}},
      "events": [{"time": 0.5, "name": "thud"}, {"time": 0.9, "name": "plain"}]
    },
    "still": {"bones": {"arm": {"rotate": [{"time": 2, "angle": 0}]}}}
  }
})";

}  // namespace spinetest
