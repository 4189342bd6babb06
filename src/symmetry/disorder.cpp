#include "symmetry/disorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

#include "cif2at/failure.hpp"
#include "symmetry/atom_spacing.hpp"
#include "symmetry/cell_metric.hpp"
#include "symmetry/close_atoms.hpp"

namespace cif2at {

namespace {

// Why an atom is not written; the counts of DroppedSites.
enum class Fate : unsigned char { Kept, Dummy, Group, Mixed, Duplicate };

// More close pairs than this for each atom are no disorder a file describes
// (nine atoms stacked on one spot make four for each), and would take memory
// without bound: an atom listed a million times makes a pair of every two.
constexpr std::size_t kPairsPerAtom = 64;

// Group means closer than this are equal: occupancies are read in single
// precision, and 0.1 + 0.2 is not quite 2 * 0.15 there.
constexpr double kEqualMeans = 1e-6;

std::string label_of(const AtomSite& atom) {
  std::string_view label = atom.label.view();
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return in_quotes(label);
}

// The occupancy and the group choose among alternatives: a value that is not
// a number cannot, and the structure is refused rather than guessed.
void refuse_unreadable(const AtomTable& sites, const std::string& file) {
  for (const AtomSite& site : sites) {
    if (site.dummy) continue;
    const char* what = std::isnan(site.occupancy)                ? "occupancy is not a number"
                       : site.disorder_group == kUnreadableGroup ? "disorder group is not a whole number"
                                                                 : nullptr;
    if (what == nullptr) continue;
    throw Failure(FailureKind::BadValue, file, site.line,
                  "atom " + label_of(site) + ": its " + what +
                      ", which --disorder major needs to choose among alternatives (--disorder all writes every site)");
  }
}

bool full_and_ungrouped(const AtomSite& atom) { return atom.occupancy >= 1 && atom.disorder_group == 0; }

// The positive group each disorder assembly keeps, sorted by assembly.
struct KeptGroup {
  int assembly = 0;
  int group = 0;
};

std::vector<KeptGroup> kept_groups(const AtomTable& sites) {
  struct Member {
    int assembly, group;
    double occupancy;
  };
  std::vector<Member> members;
  for (const AtomSite& site : sites) {
    if (!site.dummy && site.disorder_group > 0) {
      members.push_back({site.disorder_assembly, site.disorder_group, site.occupancy});
    }
  }
  std::sort(members.begin(), members.end(), [](const Member& p, const Member& q) {
    return std::tie(p.assembly, p.group) < std::tie(q.assembly, q.group);
  });
  std::vector<KeptGroup> kept;
  double best_mean = 0;
  for (std::size_t i = 0; i < members.size();) {
    const Member& first = members[i];
    double sum = 0;
    std::size_t count = 0;
    for (; i < members.size() && members[i].assembly == first.assembly && members[i].group == first.group; ++i) {
      sum += members[i].occupancy;
      ++count;
    }
    const double mean = sum / static_cast<double>(count);
    // Groups come in increasing numbers: a later one wins only by a higher mean.
    if (kept.empty() || kept.back().assembly != first.assembly) {
      kept.push_back({first.assembly, first.group});
      best_mean = mean;
    } else if (mean > best_mean + kEqualMeans) {
      kept.back().group = first.group;
      best_mean = mean;
    }
  }
  return kept;
}

bool in_dropped_group(const AtomSite& atom, const std::vector<KeptGroup>& kept) {
  if (atom.disorder_group <= 0) return false;
  const auto it = std::lower_bound(kept.begin(), kept.end(), atom.disorder_assembly,
                                   [](const KeptGroup& k, int assembly) { return k.assembly < assembly; });
  return it != kept.end() && it->assembly == atom.disorder_assembly && it->group != atom.disorder_group;
}

// The close pairs of each atom, both ways.
struct Neighbours {
  std::vector<std::uint32_t> start;                    // atom i's pairs: pair[start[i]] to pair[start[i + 1]]
  std::vector<std::pair<std::uint32_t, double>> pair;  // the other atom and the squared distance
};

Neighbours neighbours_of(std::size_t count, const std::vector<ClosePair>& pairs) {
  Neighbours n;
  n.start.assign(count + 1, 0);
  for (const ClosePair& p : pairs) {
    ++n.start[p.first + 1];
    ++n.start[p.second + 1];
  }
  for (std::size_t i = 1; i <= count; ++i) n.start[i] += n.start[i - 1];
  n.pair.resize(2 * pairs.size());
  std::vector<std::uint32_t> next(n.start.begin(), n.start.end() - 1);
  for (const ClosePair& p : pairs) {
    n.pair[next[p.first]++] = {static_cast<std::uint32_t>(p.second), p.distance_squared};
    n.pair[next[p.second]++] = {static_cast<std::uint32_t>(p.first), p.distance_squared};
  }
  return n;
}

class Alternatives {
 public:
  Alternatives(const AtomTable& atoms, std::vector<Fate>& fate, const std::vector<ClosePair>& pairs)
      : atoms_(atoms), fate_(fate), neighbours_(neighbours_of(atoms.size(), pairs)) {
    // Only atoms with a close neighbour can lose to one, and only they are ranked.
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (neighbours_.start[i] != neighbours_.start[i + 1]) ranked_.push_back(static_cast<std::uint32_t>(i));
    }
    // Full, ungrouped atoms first, in their order, as they are never dropped
    // for another; then the others by occupancy, highest first, then in order.
    std::sort(ranked_.begin(), ranked_.end(), [&](std::uint32_t i, std::uint32_t j) {
      const AtomSite& p = atoms[i];
      const AtomSite& q = atoms[j];
      const bool p_full = full_and_ungrouped(p);
      const bool q_full = full_and_ungrouped(q);
      if (p_full != q_full) return p_full;
      if (!p_full && p.occupancy != q.occupancy) return p.occupancy > q.occupancy;
      return i < j;
    });
    rank_.assign(atoms.size(), 0);
    for (std::size_t r = 0; r < ranked_.size(); ++r) rank_[ranked_[r]] = static_cast<std::uint32_t>(r);
  }

  // Rule 3: one element of a shared site.
  void keep_one_element() {
    drop_below_kept([&](const AtomSite& kept, const AtomSite& other, double d2) -> std::optional<Fate> {
      if (d2 >= kSharedSiteDistance * kSharedSiteDistance || kept.type_symbol == other.type_symbol ||
          full_and_ungrouped(other)) {
        return std::nullopt;
      }
      return Fate::Mixed;
    });
  }

  // Rule 4: one of two alternative places, and one of an atom given twice.
  void keep_one_place() {
    drop_below_kept([&](const AtomSite& kept, const AtomSite& other, double d2) -> std::optional<Fate> {
      const bool same_type = kept.type_symbol == other.type_symbol;
      const bool same_atom = same_type && d2 < kSameAtomDistance * kSameAtomDistance;
      if (full_and_ungrouped(other)) {
        return same_atom ? std::optional(Fate::Duplicate) : std::nullopt;
      }
      if (d2 >= kAlternativeDistance * kAlternativeDistance) return std::nullopt;
      if (!same_type) return Fate::Mixed;
      return same_atom && kept.occupancy == other.occupancy ? Fate::Duplicate : Fate::Group;
    });
  }

 private:
  // Each atom still kept, in the order of the ranking, drops the later-ranked
  // atoms still kept beside it that `why` says it outweighs.
  template <class Why>
  void drop_below_kept(Why why) {
    for (const std::uint32_t i : ranked_) {
      if (fate_[i] != Fate::Kept) continue;
      for (std::uint32_t k = neighbours_.start[i]; k < neighbours_.start[i + 1]; ++k) {
        const auto [j, d2] = neighbours_.pair[k];
        if (fate_[j] != Fate::Kept || rank_[j] < rank_[i]) continue;
        if (const std::optional<Fate> fate = why(atoms_[i], atoms_[j], d2)) fate_[j] = *fate;
      }
    }
  }

  const AtomTable& atoms_;
  std::vector<Fate>& fate_;
  Neighbours neighbours_;
  std::vector<std::uint32_t> ranked_;
  std::vector<std::uint32_t> rank_;
};

// Where every atom is full, ungrouped and no dummy, rules 1 to 3 drop
// nothing and rule 4 only the later of two atoms of one type symbol closer
// than kSameAtomDistance: the ranking of Alternatives is the order of the
// atoms, which is that of `pairs` (sorted by first, then second). Most
// structures are such, and this costs a pass over their few close pairs.
std::size_t drop_duplicates(const AtomTable& atoms, std::vector<Fate>& fate, const std::vector<ClosePair>& pairs) {
  std::size_t dropped = 0;
  for (const ClosePair& p : pairs) {
    if (p.distance_squared >= kSameAtomDistance * kSameAtomDistance || fate[p.first] != Fate::Kept ||
        fate[p.second] != Fate::Kept || atoms[p.first].type_symbol != atoms[p.second].type_symbol) {
      continue;
    }
    fate[p.second] = Fate::Duplicate;
    ++dropped;
  }
  return dropped;
}

void count(const std::vector<Fate>& fate, DroppedSites& dropped) {
  for (const Fate f : fate) {
    switch (f) {
      case Fate::Kept:
        break;
      case Fate::Dummy:
        ++dropped.dummy;
        break;
      case Fate::Group:
        ++dropped.group;
        break;
      case Fate::Mixed:
        ++dropped.mixed;
        break;
      case Fate::Duplicate:
        ++dropped.duplicate;
        break;
    }
  }
}

}  // namespace

AtomTable major_part(const AtomTable& sites, AtomTable atoms, const CellParameters& cell, double min_distance,
                     const std::string& file, DroppedSites& dropped) {
  refuse_unreadable(sites, file);
  const std::optional<Metric> metric = cell_metric(cell);
  if (!metric) {
    throw Failure(FailureKind::BadValue, file, 0,
                  "the cell encloses no volume (check its lengths and angles): --disorder major cannot measure the "
                  "distances between atoms");
  }
  std::vector<Fate> fate(atoms.size(), Fate::Kept);
  bool any_dropped = false;
  // The atoms are the sites or their images, which are as full and grouped as their sites.
  const bool all_full = std::all_of(sites.begin(), sites.end(),
                                    [](const AtomSite& site) { return !site.dummy && full_and_ungrouped(site); });
  const std::vector<KeptGroup> groups = all_full ? std::vector<KeptGroup>{} : kept_groups(sites);
  for (std::size_t i = 0; i < atoms.size() && !all_full; ++i) {
    if (atoms[i].dummy) {
      fate[i] = Fate::Dummy;
    } else if (in_dropped_group(atoms[i], groups)) {
      fate[i] = Fate::Group;
    } else {
      continue;
    }
    any_dropped = true;
  }
  std::vector<Point> points;
  points.reserve(atoms.size());
  for (const AtomSite& atom : atoms) points.push_back({atom.x, atom.y, atom.z});
  const double cutoff = std::max(kAlternativeDistance, min_distance);
  const std::size_t most_pairs = kPairsPerAtom * atoms.size() + kPairsPerAtom;
  std::vector<ClosePair> pairs;
  bool too_many = false;
  if (all_full) {
    // Only pairs closer than kSameAtomDistance or min_distance can matter
    // here, and only they are kept and sorted; all count against the bound.
    const double matters = std::max(kSameAtomDistance * kSameAtomDistance, min_distance * min_distance);
    std::size_t found = 0;
    visit_close_pairs(points, *metric, cutoff, [&](std::size_t i, std::size_t j, double d2) {
      if (d2 < matters) pairs.push_back({i, j, d2});
      return ++found <= most_pairs;
    });
    too_many = found > most_pairs;
    std::sort(pairs.begin(), pairs.end(), [](const ClosePair& p, const ClosePair& q) {
      return p.first != q.first ? p.first < q.first : p.second < q.second;
    });
  } else {
    pairs = close_pairs(points, *metric, cutoff, most_pairs);
    too_many = pairs.size() > most_pairs;
  }
  if (too_many) {
    char distance[32];
    std::snprintf(distance, sizeof distance, "%g", cutoff);
    throw Failure(FailureKind::BadValue, file, 0,
                  "more than " + std::to_string(most_pairs) + " pairs of its " + std::to_string(atoms.size()) +
                      " atoms lie closer than " + distance +
                      " A: atoms stacked so many times cannot be told apart (is the cell listed many times over?); "
                      "--disorder all writes them");
  }
  const auto with_dropped_atom = [&](const ClosePair& p) {
    return fate[p.first] != Fate::Kept || fate[p.second] != Fate::Kept;
  };
  if (any_dropped) std::erase_if(pairs, with_dropped_atom);  // they play no part
  std::size_t duplicates = 0;                                // counted here where only duplicates can be dropped
  if (all_full) {
    duplicates = drop_duplicates(atoms, fate, pairs);
    any_dropped = duplicates != 0;
    if (any_dropped) std::erase_if(pairs, with_dropped_atom);
  } else if (!pairs.empty()) {
    Alternatives alternatives(atoms, fate, pairs);
    alternatives.keep_one_element();
    alternatives.keep_one_place();
    any_dropped = any_dropped || std::any_of(fate.begin(), fate.end(), [](Fate f) { return f != Fate::Kept; });
    if (any_dropped) std::erase_if(pairs, with_dropped_atom);
  }
  if (any_dropped) {
    if (all_full) {
      dropped.duplicate += duplicates;
    } else {
      count(fate, dropped);
    }
    // The kept atoms moved to the front, and the pairs' indices with them.
    std::vector<std::size_t> kept_index(pairs.empty() ? 0 : atoms.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (fate[i] != Fate::Kept) continue;
      if (!pairs.empty()) kept_index[i] = kept;
      if (kept != i) atoms[kept] = atoms[i];
      ++kept;
    }
    atoms.resize(kept);
    for (ClosePair& p : pairs) {
      p.first = kept_index[p.first];
      p.second = kept_index[p.second];
    }
  }
  check_spacing(atoms, pairs, min_distance, file);
  return atoms;
}

AtomTable listed_major_part(const AtomTable& sites, const CellParameters& cell, const SymmetryItems&,
                            const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  return major_part(sites, sites, cell, request.min_distance, file, notes.dropped);
}

}  // namespace cif2at
