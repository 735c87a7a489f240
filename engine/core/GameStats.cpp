/*
 * Keeps named figures in a fixed-size table and writes them as one JSON object. The first write to
 * a name creates its entry and fixes its kind; later ones find it by linear search, and new names
 * are dropped once the table is full. Sampled figures also hold a slot with a bounded, evenly
 * thinned history, from which ToJson takes the median.
 */
#include "engine/core/GameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zn {

GameStats::Entry* GameStats::Find(const char* name) {
  for (size_t i = 0; i < count_; ++i)
    if (entries_[i].name == name || std::strcmp(entries_[i].name, name) == 0) return &entries_[i];
  return nullptr;
}

const GameStats::Entry* GameStats::Find(const char* name) const {
  return const_cast<GameStats*>(this)->Find(name);
}

GameStats::Entry* GameStats::FindOrAdd(const char* name, Kind kind) {
  if (Entry* e = Find(name)) return e;
  if (count_ == kMaxEntries) return nullptr;
  Entry& e = entries_[count_++];
  // Stores the pointer, not the text, so the name must outlive this table, as a string literal
  // does.
  e.name = name;
  e.kind = kind;
  if (kind == Kind::Sampled) {
    if (sampledCount_ == kMaxSampled) {
      // Gives the entry back; Find looks only below count_, so the half-filled one stays
      // invisible.
      --count_;
      return nullptr;
    }
    e.samplesIndex = static_cast<int>(sampledCount_++);
  }
  return &e;
}

void GameStats::Add(const char* name, double by) {
  if (Entry* e = FindOrAdd(name, Kind::Number)) e->value += by;
}

void GameStats::Set(const char* name, double value) {
  if (Entry* e = FindOrAdd(name, Kind::Number)) e->value = value;
}

void GameStats::SetBool(const char* name, bool value) {
  if (Entry* e = FindOrAdd(name, Kind::Bool)) e->value = value ? 1.0 : 0.0;
}

void GameStats::Sample(const char* name, double value) {
  Entry* e = FindOrAdd(name, Kind::Sampled);
  if (!e || e->samplesIndex < 0) return;
  e->value = value;
  Samples& s = samples_[static_cast<size_t>(e->samplesIndex)];
  // Runs before the skip check, so the maximum also covers values that are not stored. The first
  // value replaces the initial maximum, which keeps all-negative series right.
  s.max = s.n == 0 && s.stride == 1 ? value : std::max(s.max, value);
  if (s.skip > 0) {
    --s.skip;
    return;
  }
  if (s.n == kMaxSamples) {  // full: keep every other sample and take half as many from now on
    for (size_t i = 0; i < kMaxSamples / 2; ++i) s.v[i] = s.v[2 * i];
    s.n = kMaxSamples / 2;
    // Keeps the spacing even: the first thinning leaves calls 0, 2, 4 and so on, and a stride of 2
    // continues that pattern.
    s.stride *= 2;
  }
  s.v[s.n++] = static_cast<float>(value);
  s.skip = s.stride - 1;
}

double GameStats::Get(const char* name) const {
  const Entry* e = Find(name);
  return e ? e->value : 0.0;
}

bool GameStats::Has(const char* name) const { return Find(name) != nullptr; }

namespace {
void AppendNumber(std::string& out, double v) {
  char buf[48];
  // 3 prints as 3 and 2.5 as 2.5000; infinities and NaN become null, since JSON has no such
  // numbers.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else if (std::isfinite(v))
    std::snprintf(buf, sizeof buf, "%.4f", v);
  else
    std::snprintf(buf, sizeof buf, "null");
  out += buf;
}
}  // namespace

std::string GameStats::ToJson() const {
  std::string out = "{";
  for (size_t i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    out += i ? ", \"" : "\"";
    out += e.name;
    out += "\": ";
    switch (e.kind) {
      case Kind::Number: AppendNumber(out, e.value); break;
      case Kind::Bool: out += e.value != 0.0 ? "true" : "false"; break;
      case Kind::Sampled: {
        const Samples& s = samples_[static_cast<size_t>(e.samplesIndex)];
        // Sorts a copy, because thinning relies on the stored samples staying in call order.
        std::vector<float> sorted(s.v.begin(), s.v.begin() + static_cast<long>(s.n));
        std::sort(sorted.begin(), sorted.end());
        double p50 = 0.0;  // same rank rule as the frame figures: nearest rank at half
        // Five samples give index 2, the middle one; four also give index 2, the upper of the
        // middle two.
        if (!sorted.empty()) p50 = sorted[static_cast<size_t>(0.5 * static_cast<double>(sorted.size() - 1) + 0.5)];
        out += "{\"p50\": ";
        AppendNumber(out, p50);
        out += ", \"max\": ";
        AppendNumber(out, s.max);
        out += "}";
        break;
      }
    }
  }
  out += "}";
  return out;
}

}  // namespace zn
