/*
 * Refuses a structure whose closest pair of atoms, taken from a precomputed list of close pairs,
 * lies nearer than a minimum distance. The message names both atoms and their places and gives the
 * distance. The helpers format a label in quotes without its trailing spaces, a fractional
 * position to five decimals and the minimum to three significant digits.
 */
#include "symmetry/atom_spacing.hpp"

#include <cmath>
#include <cstdio>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

// Squared distances closer than this (square angstroms) are equal.
constexpr double kSameDistanceSquared = 1e-9;

std::string label_of(const AtomSite& atom) {
  std::string_view label = atom.label.view();
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return in_quotes(label);
}

std::string place_of(const AtomSite& atom) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f)", static_cast<double>(atom.x), static_cast<double>(atom.y),
                static_cast<double>(atom.z));
  return text;
}

std::string angstroms(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

}  // namespace

void check_spacing(const AtomTable& atoms, std::span<const ClosePair> pairs, double min_distance,
                   const std::string& file) {
  // Written as !(x > 0), so a NaN minimum checks nothing, like 0 or a negative one.
  if (!(min_distance > 0)) return;
  const ClosePair* closest = nullptr;
  for (const ClosePair& pair : pairs) {
    if (pair.distance_squared >= min_distance * min_distance) continue;
    // Symmetry makes many pairs equally close, to rounding: the first of them is named.
    if (closest == nullptr || pair.distance_squared < closest->distance_squared - kSameDistanceSquared) {
      closest = &pair;
    }
  }
  if (closest == nullptr) return;
  const AtomSite& first = atoms[closest->first];
  const AtomSite& second = atoms[closest->second];
  char distance[32];
  std::snprintf(distance, sizeof distance, "%.3f", std::sqrt(closest->distance_squared));
  throw Failure(FailureKind::BadValue, file, second.line,
                "atoms " + label_of(first) + " at " + place_of(first) + " and " + label_of(second) + " at " +
                    place_of(second) + " are " + distance + " A apart, closer than " + angstroms(min_distance) +
                    " A: the sites and the symmetry operators may disagree (coordinates for another origin choice "
                    "or setting), or the file does not mark its disorder; --min-distance 0 writes it anyway");
}

}  // namespace cif2at
