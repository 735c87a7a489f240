/*
 * Builds the tables an animator's state machine runs on: parameters, layers, states, transitions
 * and one list of distinct clips. Names are hashed for lookup, while the tables refer to each
 * other by vector index, which stays valid because the code here only appends. So order matters: a
 * layer must exist before its states and transitions, and a parameter before a condition that
 * names it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace zn {

int AnimatorHash(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  // The unsigned type keeps bytes from 0x80 up from being sign-extended, which would flip the
  // upper bits of crc too.
  for (unsigned char ch : name) {
    crc ^= ch;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return static_cast<int>(~crc);
}

int AnimatorController::AddParameter(std::string_view name, AnimatorParameterType type) {
  int existing = FindParameter(name);
  // A repeated name keeps its first index and type; AddFloat, AddInt and AddBool then still
  // overwrite their default.
  if (existing >= 0) return existing;
  AnimatorParameter p;
  p.name = std::string(name);
  p.hash = AnimatorHash(name);
  p.type = type;
  parameters_.push_back(std::move(p));
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddFloat(std::string_view name, float value) {
  int i = AddParameter(name, AnimatorParameterType::Float);
  parameters_[i].defaultFloat = value;
  return i;
}

int AnimatorController::AddInt(std::string_view name, int value) {
  int i = AddParameter(name, AnimatorParameterType::Int);
  parameters_[i].defaultInt = value;
  return i;
}

int AnimatorController::AddBool(std::string_view name, bool value) {
  int i = AddParameter(name, AnimatorParameterType::Bool);
  parameters_[i].defaultBool = value;
  return i;
}

int AnimatorController::AddTrigger(std::string_view name) {
  return AddParameter(name, AnimatorParameterType::Trigger);
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  return FindParameter(AnimatorHash(name));
}

int AnimatorController::AddLayer(std::string_view name, float weight, LayerBlending blending,
                                 uint32_t mask, bool ikPass) {
  AnimatorLayer l;
  l.name = std::string(name);
  // The first layer added is the base layer, so the weight passed for it is ignored.
  l.defaultWeight = layers_.empty() ? 1.0f : weight;
  l.blending = blending;
  l.mask = mask;
  l.ikPass = ikPass;
  layers_.push_back(std::move(l));
  return static_cast<int>(layers_.size()) - 1;
}

int AnimatorController::NoteClip(const AnimationClip* clip) {
  if (!clip) return -1;
  // Clips are matched by pointer, so a clip used by several states gets a single entry.
  int i = ClipIndex(clip);
  if (i >= 0) return i;
  clips_.push_back(clip);
  return static_cast<int>(clips_.size()) - 1;
}

int AnimatorController::ClipIndex(const AnimationClip* clip) const {
  auto it = std::find(clips_.begin(), clips_.end(), clip);
  return it == clips_.end() ? -1 : static_cast<int>(it - clips_.begin());
}

int AnimatorController::AddState(int layer, std::string_view name, ClipHandle clip, float speed) {
  // A bad layer throws std::out_of_range; a negative one becomes a huge index and throws as well.
  AnimatorLayer& l = layers_.at(static_cast<size_t>(layer));
  AnimatorState s;
  s.name = std::string(name);
  s.hash = AnimatorHash(name);
  s.fullPathHash = AnimatorHash(l.name + "." + s.name);
  // loop and clipIndex must be read before the handle is moved from below.
  s.loop = clip ? clip->loop : false;
  s.speed = speed;
  s.clipIndex = NoteClip(clip.get());
  s.clip = std::move(clip);
  l.states.push_back(std::move(s));
  return static_cast<int>(l.states.size()) - 1;
}

int AnimatorController::AddBlendState(int layer, std::string_view name, BlendTree tree,
                                      float speed) {
  int i = AddState(layer, name, nullptr, speed);
  AnimatorState& s = layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(i)];
  // Indices and loop are taken from the children before the tree is moved into shared storage.
  for (auto& c : tree.children) c.clipIndex = NoteClip(c.clip.get());
  s.loop = !tree.children.empty() && tree.children.front().clip && tree.children.front().clip->loop;
  s.tree = std::make_shared<BlendTree>(std::move(tree));
  return i;
}

int AnimatorController::FindState(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  return FindState(layer, AnimatorHash(name));
}

AnimatorTransition& AnimatorController::AddTransition(int layer, int from, int to, float duration) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.duration = duration;
  // The returned reference points into this vector, so finish with it before adding another
  // transition to the same layer.
  auto& list = layers_.at(static_cast<size_t>(layer)).transitions;
  list.push_back(std::move(t));
  return list.back();
}

void AnimatorController::AddCondition(AnimatorTransition& t, std::string_view parameter,
                                      ConditionMode mode, float threshold) {
  int p = FindParameter(parameter);
  if (p < 0) {
    LogWarning("animator controller " + name_ + ": no parameter '" + std::string(parameter) + "'");
    return;
  }
  // Stores the parameter's index, not its hash.
  t.conditions.push_back({p, mode, threshold});
}

}  // namespace zn
