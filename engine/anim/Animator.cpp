/*
 * Runs a controller's layered state machines and turns their clips into a pose for a tree of
 * transforms. Rebind resolves track paths once into a flat list of bindings with their rest pose;
 * Evaluate then advances each layer, sums weighted clip samples in accum_ and blends them into
 * pose_, bottom layer first. AnimationSystem calls Evaluate and WritePose together, then
 * ApplyRootMotion, and ApplyIK last, so that IK works on transforms already written. params_ and
 * layers_ run parallel to the controller's own lists, and accum_ and pose_ to bindings_, so a
 * change of controller has to rebuild them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/LookAtSolver.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace zn {
namespace {

// Bits of Binding::props, set in Rebind for what a binding's tracks drive. WritePose leaves the
// other properties of the transform alone.
constexpr uint8_t kPropPos = 1, kPropRot = 2, kPropScale = 4;
// A frame that jumps over more cycles than this fires each event this many times at most.
constexpr int kMaxEventCycles = 4;

// Rotation keys are stored x, y, z, w, while the Quat constructor takes w first.
Quat ToQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

// q and -q are the same rotation, so b is negated when it lies on the far side, which makes the
// blend turn the short way. A result too short to normalise gives a back.
Quat Nlerp(Quat a, Quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat q = a * (1.0f - t) + b * t;
  float len = glm::length(q);
  return len > 1e-8f ? q / len : a;
}

// Uses floor, so the result stays in [0, 1) below zero too: -0.25 gives 0.75.
float Frac(float v) { return v - std::floor(v); }

}  // namespace

// The system holds a plain pointer to this animator, which must be gone before the memory is.
Animator::~Animator() {
  if (system_) system_->Unregister(this);
}

// Runtime state and bindings are both indexed by the controller's lists, so both are rebuilt here.
// A null controller is accepted: Evaluate then does nothing but clear the root motion.
void Animator::SetController(ControllerHandle controller) {
  controller_ = std::move(controller);
  ResetRuntime();
  Rebind();
}

void Animator::OnCreate() {
  if (!bound_) Rebind();
}

void Animator::OnEnable() {
  // Binding again on each enable would take the last animated pose as the rest pose; bound_
  // prevents that.
  if (!bound_) Rebind();
  // With no AnimationSystem in the scene yet nothing is registered; the system's constructor takes
  // in animators that are already enabled.
  if (auto* sys = scene().Service<AnimationSystem>()) sys->Register(this);
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(this);
}

void Animator::OnRemove() {
  if (system_) system_->Unregister(this);
}

// Puts parameters, layer weights and current states back to the controller's defaults, dropping
// any running fade.
void Animator::ResetRuntime() {
  params_.clear();
  layers_.clear();
  deltaPosition_ = Vec3(0.0f);
  if (!controller_) return;
  for (const auto& p : controller_->parameters()) {
    ParamValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  for (const auto& l : controller_->layers()) {
    LayerRun run;
    run.weight = l.defaultWeight;
    // An out-of-range default state is pulled to the nearest valid one. A layer without states
    // gets -1, which the state machine and the sampling skip.
    run.cur.state = l.states.empty() ? -1 : std::clamp(l.defaultState, 0, int(l.states.size()) - 1);
    layers_.push_back(run);
  }
  size_t maxChildren = 0;
  for (const auto& l : controller_->layers())
    for (const auto& s : l.states)
      if (s.tree) maxChildren = std::max(maxChildren, s.tree->children.size());
  // One scratch array serves every blend tree, so it is sized for the tree with the most children.
  // It stays empty when no tree has children, which StateLength and SampleSlot check for.
  weights_.assign(maxChildren, 0.0f);
}

// Takes the transforms' present local values as the rest pose, so it should run while the object
// stands in that pose. trackBinding_ holds the tracks of all clips in one row and clipTrackBase_
// where each clip starts: clips of 3 and 2 tracks start at 0 and 3, so the second clip's track 1
// is entry 4.
void Animator::Rebind() {
  bound_ = true;
  bindings_.clear();
  trackBinding_.clear();
  clipTrackBase_.clear();
  Transform& self = transform();
  // One missing bone is enough to make this false, which turns off ApplyIK. The bones are looked
  // up before the controller check, so GetBoneTransform works without a controller.
  isHuman_ = true;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = self.FindDeep(HumanBoneName(static_cast<HumanBone>(b)));
    bones_[static_cast<size_t>(b)] = t ? &t->gameObject() : nullptr;
    if (!t) isHuman_ = false;
  }
  if (!controller_) return;
  // Parallel to bindings_: a transform's index here is its binding index.
  std::vector<Transform*> targets;
  auto addBinding = [&](Transform* t) {
    targets.push_back(t);
    Binding b;
    b.object = &t->gameObject();
    b.restPos = t->localPosition();
    b.restRot = t->localRotation();
    b.restScale = t->localScale();
    // The animator's own object is not matched by name; it gets the group of HumanBone::Count.
    HumanBone hb = t == &self ? HumanBone::Count : HumanBoneFromName(t->gameObject().name());
    b.group = HumanBoneGroup(hb);
    bindings_.push_back(b);
  };
  // Every bone of a humanoid is posed each frame, animated or not, so that what IK turned
  // last frame does not stay turned.
  if (isHuman_)
    for (const auto& bone : bones_) {
      // isHuman_ means that every bone was found, so get() is not null here.
      addBinding(&bone.get()->transform());
      bindings_.back().props |= kPropRot;
    }
  for (const AnimationClip* clip : controller_->clips()) {
    clipTrackBase_.push_back(static_cast<int>(trackBinding_.size()));
    for (const ClipTrack& track : clip->tracks) {
      Transform* t = nullptr;
      if (track.path.empty()) t = &self;
      else if (track.path.find('/') != std::string::npos) t = self.Find(track.path);
      else t = self.FindDeep(track.path);
      if (!t) {
        // A track without a target still takes its place, or the entries of the tracks after it
        // would shift.
        trackBinding_.push_back(-1);
        continue;
      }
      auto it = std::find(targets.begin(), targets.end(), t);
      // When the target is new this equals targets.size(), the very index that addBinding fills
      // next. A target used by several tracks or clips keeps one binding, so that their samples
      // can be averaged.
      int index = static_cast<int>(it - targets.begin());
      if (it == targets.end()) addBinding(t);
      // Taken after addBinding, whose push_back may move the array and leave an earlier reference
      // dangling.
      Binding& b = bindings_[static_cast<size_t>(index)];
      switch (track.property) {
        case ClipProperty::LocalPosition:
        case ClipProperty::PositionOffset: b.props |= kPropPos; break;
        case ClipProperty::LocalRotation: b.props |= kPropRot; break;
        case ClipProperty::LocalScale: b.props |= kPropScale; break;
      }
      trackBinding_.push_back(index);
    }
  }
  accum_.assign(bindings_.size(), Accum{});
  pose_.assign(bindings_.size(), Pose{});
  // Clips whose tracks all have the same key times find their key segment once per sample.
  clipSharedKeys_.clear();
  for (const AnimationClip* clip : controller_->clips()) {
    // False for a clip without tracks, so SampleClip does not ask for the front of an empty list.
    // Each track must also have a value per key time, because a key span found on the first track
    // indexes the values of the others.
    bool shared = !clip->tracks.empty();
    for (const ClipTrack& track : clip->tracks)
      shared = shared && track.times == clip->tracks.front().times &&
               track.values.size() == track.times.size();
    clipSharedKeys_.push_back(shared ? 1 : 0);
  }
}

// --- parameters ---

Animator::ParamValue* Animator::Param(int hash, AnimatorParameterType type) {
  // An unknown hash or a parameter of another type gives null, so setters ignore the call and
  // getters return 0 or false.
  if (!controller_) return nullptr;
  int i = controller_->FindParameter(hash);
  if (i < 0 || static_cast<size_t>(i) >= params_.size()) return nullptr;
  if (controller_->parameters()[static_cast<size_t>(i)].type != type) return nullptr;
  return &params_[static_cast<size_t>(i)];
}

const Animator::ParamValue* Animator::Param(int hash, AnimatorParameterType type) const {
  // The other overload changes nothing itself, and its result is handed out as const again.
  return const_cast<Animator*>(this)->Param(hash, type);
}

void Animator::SetFloat(int hash, float value) {
  if (auto* p = Param(hash, AnimatorParameterType::Float)) {
    p->f = value;
    // Drops the speed left by a damped call, so the next one starts from rest.
    p->velocity = 0.0f;
  }
}

// Meant to be called repeatedly: the speed of the approach is kept in the parameter between calls.
// A damp time of 0 or less jumps to the target.
void Animator::SetFloat(int hash, float target, float dampTime, float deltaTime) {
  auto* p = Param(hash, AnimatorParameterType::Float);
  if (!p) return;
  if (dampTime <= 0.0f) {
    p->f = target;
    p->velocity = 0.0f;
    return;
  }
  p->f = SmoothDamp(p->f, target, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int hash) const {
  auto* p = Param(hash, AnimatorParameterType::Float);
  return p ? p->f : 0.0f;
}

void Animator::SetInteger(int hash, int value) {
  if (auto* p = Param(hash, AnimatorParameterType::Int)) p->i = value;
}

int Animator::GetInteger(int hash) const {
  auto* p = Param(hash, AnimatorParameterType::Int);
  return p ? p->i : 0;
}

void Animator::SetBool(int hash, bool value) {
  if (auto* p = Param(hash, AnimatorParameterType::Bool)) p->b = value;
}

bool Animator::GetBool(int hash) const {
  if (auto* p = Param(hash, AnimatorParameterType::Bool)) return p->b;
  // A trigger reads as true from SetTrigger until a transition uses it up or ResetTrigger clears
  // it.
  if (auto* p = Param(hash, AnimatorParameterType::Trigger)) return p->b;
  return false;
}

void Animator::SetTrigger(int hash) {
  if (auto* p = Param(hash, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(int hash) {
  if (auto* p = Param(hash, AnimatorParameterType::Trigger)) p->b = false;
}

// --- states ---

int Animator::FindLayerOf(int stateHash, int layer, int& stateIndex) const {
  stateIndex = -1;
  if (!controller_) return -1;
  int n = static_cast<int>(controller_->layers().size());
  if (layer >= n) return -1;
  // A negative layer searches them all, and the lowest one with the state wins; otherwise just the
  // given layer is searched.
  for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : layer + 1); ++l) {
    int s = controller_->FindState(l, stateHash);
    if (s >= 0) {
      stateIndex = s;
      return l;
    }
  }
  return -1;
}

// Seconds of one cycle at speed 1. A blend tree's length follows its parameters and so can change
// from frame to frame; a state with no motion counts as 1 second, so its normalised time still
// advances.
float Animator::StateLength(const AnimatorState& s) const {
  if (s.clip) return s.clip->length;
  if (s.tree && !weights_.empty()) {
    const BlendTree& tree = *s.tree;
    float x = tree.parameterX >= 0 ? params_[static_cast<size_t>(tree.parameterX)].f : 0.0f;
    float y = tree.parameterY >= 0 ? params_[static_cast<size_t>(tree.parameterY)].f : 0.0f;
    // Overwrites the shared scratch weights even though the method is const, so no caller may keep
    // weights across this call. SampleSlot computes its own afresh.
    float* w = const_cast<float*>(weights_.data());
    tree.ComputeWeights(x, y, w);
    return tree.Length(w);
  }
  return 1.0f;
}

float Animator::StateSpeed(const AnimatorState& s) const {
  float v = s.speed;
  // The parameter scales the state's speed: 1.5 with a parameter of 0.5 plays at 0.75. An index
  // below 0 means there is none.
  if (s.speedParameter >= 0) v *= params_[static_cast<size_t>(s.speedParameter)].f;
  return v;
}

void Animator::StartFade(int layer, int state, float seconds, float offsetNorm) {
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  if (run.next.state >= 0) {
    // Fading already: keep whichever side shows more as the one faded from.
    float t = run.fadeDuration > 0.0f ? run.fadeTime / run.fadeDuration : 1.0f;
    // For example 0.15 s into a fade of 0.2 s, t is 0.75, so the incoming state becomes the one
    // faded from and the old one is dropped.
    if (t >= 0.5f) run.cur = run.next;
    run.next = Slot{};
  }
  Slot target;
  target.state = state;
  // With both times equal, the part of the clip before the offset does not count as played, so its
  // events stay silent. `fresh` lets an event exactly at the offset fire.
  target.norm = target.prevNorm = offsetNorm;
  target.fresh = true;
  // No duration means a cut: the target becomes current at once and no fade is left running.
  if (seconds <= 0.0f) {
    run.cur = target;
    run.next = Slot{};
    run.fadeTime = run.fadeDuration = 0.0f;
    return;
  }
  run.next = target;
  run.fadeTime = 0.0f;
  run.fadeDuration = seconds;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int s;
  int l = FindLayerOf(stateHash, layer, s);
  // A state that is not found leaves the layer as it was.
  if (l >= 0) StartFade(l, s, 0.0f, normalizedTime);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
  int s;
  int l = FindLayerOf(stateHash, layer, s);
  if (l < 0) return;
  const LayerRun& run = layers_[static_cast<size_t>(l)];
  const auto& states = controller_->layers()[static_cast<size_t>(l)].states;
  // The duration is a fraction of the current state's length: 0.25 of a 2 s state fades for 0.5 s.
  // This holds during a running fade too, where `cur` is still the state being left.
  float srcLen = run.cur.state >= 0 ? StateLength(states[static_cast<size_t>(run.cur.state)]) : 1.0f;
  StartFade(l, s, normalizedDuration * srcLen, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float offsetSeconds) {
  int s;
  int l = FindLayerOf(stateHash, layer, s);
  if (l < 0) return;
  const auto& st = controller_->layers()[static_cast<size_t>(l)].states[static_cast<size_t>(s)];
  float len = StateLength(st);
  // StartFade takes a normalised offset, so seconds are divided by the target state's length: 0.3
  // s into a 1.2 s state is 0.25.
  StartFade(l, s, seconds, len > 0.0f ? offsetSeconds / len : 0.0f);
}

AnimatorStateInfo Animator::InfoOf(int layer, const Slot& slot) const {
  AnimatorStateInfo info;
  // An empty slot, such as `next` outside a fade, reports the default info.
  if (slot.state < 0) return info;
  const AnimatorState& s =
      controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(slot.state)];
  info.nameHash = s.hash;
  info.fullPathHash = s.fullPathHash;
  // Not wrapped: 2.25 means a quarter into the third cycle.
  info.normalizedTime = slot.norm;
  info.length = StateLength(s);
  // The state's own speed, without the factor of its speed parameter.
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return InfoOf(layer, layers_[static_cast<size_t>(layer)].cur);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return InfoOf(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 is refused because Evaluate blends it at full weight whatever is stored.
  if (layer > 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

// --- evaluation ---

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[static_cast<size_t>(c.parameter)];
    AnimatorParameterType type = controller_->parameters()[static_cast<size_t>(c.parameter)].type;
    // If and IfNot look at the bool, which triggers share; the numeric modes compare as float,
    // integers converted first.
    float value = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v.b; break;
      case ConditionMode::IfNot: ok = !v.b; break;
      case ConditionMode::Greater: ok = value > c.threshold; break;
      case ConditionMode::Less: ok = value < c.threshold; break;
      case ConditionMode::Equals: ok = value == c.threshold; break;
      case ConditionMode::NotEqual: ok = value != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeMet(const AnimatorTransition& t, const Slot& slot, bool loop) const {
  if (!t.hasExitTime) return true;
  // Compared with the unwrapped time, so the condition stays met once reached: an exit time of 1.5
  // on a loop holds from the middle of the second cycle on.
  if (!loop || t.exitTime >= 1.0f) return slot.norm >= t.exitTime;
  // Below 1 on a loop: met in the frame that passes exitTime within a cycle.
  if (std::floor(slot.norm) > std::floor(slot.prevNorm))
    return Frac(slot.prevNorm) < t.exitTime || Frac(slot.norm) >= t.exitTime;
  // With exit time 0.75, a step from 1.7 to 1.8 is met here, while 0.7 to 1.05 is met by the wrap
  // case above and 0.9 to 1.1 by neither. As it holds for that one frame, a transition whose other
  // conditions come true later waits for the next cycle.
  return Frac(slot.prevNorm) < t.exitTime && Frac(slot.norm) >= t.exitTime;
}

// Called just for the transition that is taken, so a trigger survives transitions that failed on
// another condition.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
        AnimatorParameterType::Trigger)
      params_[static_cast<size_t>(c.parameter)].b = false;
}

void Animator::AdvanceSlot(const AnimatorLayer& layer, Slot& slot, float dt) {
  if (slot.state < 0) return;
  const AnimatorState& s = layer.states[static_cast<size_t>(slot.state)];
  float len = StateLength(s);
  // A fresh slot keeps the start that StartFade gave it.
  if (!slot.fresh) slot.prevNorm = slot.norm;
  // Grows past 1 without wrapping, which the exit times and events rely on to count cycles: 0.5 s
  // at speed 2 in a 4 s state adds 0.25. The division is why lengths must be above 0.
  slot.norm += dt * StateSpeed(s) / len;
}

void Animator::UpdateStateMachine(int layerIndex, float dt) {
  const AnimatorLayer& layer = controller_->layers()[static_cast<size_t>(layerIndex)];
  LayerRun& run = layers_[static_cast<size_t>(layerIndex)];
  if (run.cur.state < 0) return;
  AdvanceSlot(layer, run.cur, dt);
  AdvanceSlot(layer, run.next, dt);
  // While a fade runs no transition is tested, so just Play and the CrossFade calls can interrupt
  // it. Triggers set meanwhile stay set and are looked at once it ends.
  if (run.next.state >= 0) {
    run.fadeTime += dt;
    return;
  }
  const AnimatorState& curState = layer.states[static_cast<size_t>(run.cur.state)];
  // Any-state transitions first, then the current state's own, in the order they were added.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : layer.transitions) {
      bool any = t.from == AnimatorTransition::kAnyState;
      // Pass 0 keeps the any-state transitions, pass 1 those that leave the current state.
      if (pass == 0 ? !any : (any || t.from != run.cur.state)) continue;
      if (any && t.to == run.cur.state && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t) || !ExitTimeMet(t, run.cur, curState.loop)) continue;
      ConsumeTriggers(t);
      // A duration that is not fixed is a fraction of the current state's length.
      float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(curState);
      StartFade(layerIndex, t.to, seconds, t.offset);
      // At most one transition per layer and evaluation. The new state is already in its slot for
      // the sampling that follows, still at its start offset.
      return;
    }
  }
}

void Animator::SampleClip(const AnimationClip& clip, int clipIndex, float norm, float weight) {
  if (weight <= 0.0f) return;
  // The index noted when the state was added; searched for when a state was edited by hand.
  const auto& clips = controller_->clips();
  const bool noted = clipIndex >= 0 && static_cast<size_t>(clipIndex) < clips.size() &&
                     clips[static_cast<size_t>(clipIndex)] == &clip;
  int ci = noted ? clipIndex : controller_->ClipIndex(&clip);
  // A clip the controller does not list has no bindings, so it cannot be sampled.
  if (ci < 0) return;
  float len = clip.length;
  // At 2.25 a looping 2 s clip is read at 0.5 s, while one that does not loop stays on its end at
  // 2 s.
  float seconds = clip.loop ? Repeat(norm * len, len) : Clamp01(norm) * len;
  // Start of this clip's run of entries, indexed by track from here on.
  const int* binding = trackBinding_.data() + clipTrackBase_[static_cast<size_t>(ci)];
  const size_t tracks = clip.tracks.size();
  if (clipSharedKeys_[static_cast<size_t>(ci)]) {
    // Every track has the same key times: one key search and one blend factor for all.
    const AnimationClip::KeySpan key = AnimationClip::FindKeys(clip.tracks.front(), seconds);
    for (size_t k = 0; k < tracks; ++k) {
      const int b = binding[k];
      if (b < 0) continue;
      const ClipTrack& track = clip.tracks[k];
      Accumulate(track.property, AnimationClip::Sample(track, key), static_cast<size_t>(b), weight);
    }
  } else {
    // Carried from one track to the next as a first guess; Sample checks it and searches when it
    // does not fit.
    size_t segment = 0;
    for (size_t k = 0; k < tracks; ++k) {
      const int b = binding[k];
      if (b < 0) continue;
      const ClipTrack& track = clip.tracks[k];
      Accumulate(track.property, AnimationClip::Sample(track, seconds, segment), static_cast<size_t>(b),
                 weight);
    }
  }
  // Summed by weight like the tracks, so a blend of walk and run moves at a speed between theirs.
  rootLocal_ += clip.rootVelocity * weight;
}

// Adds value times weight and, separately, the weight itself. BlendLayer divides the two, so clips
// that lack a track do not pull the result toward zero.
inline void Animator::Accumulate(ClipProperty property, Vec4 v, size_t b, float weight) {
  Accum& a = accum_[b];
  const Binding& bind = bindings_[b];
  switch (property) {
    case ClipProperty::LocalPosition:
      a.pos += Vec3(v) * weight;
      a.wp += weight;
      break;
    case ClipProperty::PositionOffset:
      // Made absolute with the rest position, so offset and absolute tracks on one target can be
      // averaged together.
      a.pos += (bind.restPos + Vec3(v)) * weight;
      a.wp += weight;
      break;
    case ClipProperty::LocalRotation: {
      // Each rotation is flipped to the side of the sum so far, or of the rest rotation for the
      // first one. Without this, q and -q, which are the same rotation, would cancel out.
      Vec4 ref(bind.restRot.x, bind.restRot.y, bind.restRot.z, bind.restRot.w);
      if (a.wr > 0.0f) ref = a.rot;
      if (glm::dot(v, ref) < 0.0f) v = -v;
      a.rot += v * weight;
      a.wr += weight;
      break;
    }
    case ClipProperty::LocalScale:
      a.scl += Vec3(v) * weight;
      a.ws += weight;
      break;
  }
}

// Queues the events passed since the last evaluation, those after prevNorm up to and including
// norm, so that consecutive steps neither miss nor repeat one. The queue points into the clip,
// whose events must therefore stay unchanged until the system dispatches them.
void Animator::QueueEvents(const AnimationClip& clip, const Slot& slot) {
  if (clip.events.empty() || !system_) return;
  const float len = clip.length;
  float a = slot.prevNorm, b = slot.norm;
  // A state that plays backwards fires no events.
  if (b < a) return;
  if (!clip.loop) {
    // Once past the end both limits are 1 and the range is empty, so an event at the very end
    // fires once.
    a = std::min(a, 1.0f);
    b = std::min(b, 1.0f);
    for (const ClipEvent& e : clip.events) {
      float en = e.time / len;
      if ((slot.fresh ? en >= a : en > a) && en <= b) system_->QueueEvent(this, &e);
    }
    return;
  }
  int first = static_cast<int>(std::floor(a));
  int last = static_cast<int>(std::floor(b));
  // A step from 0.5 to 9.2 covers cycles 0 to 9; first becomes 6, which leaves cycles 6 to 9.
  if (last - first >= kMaxEventCycles) first = last - kMaxEventCycles + 1;
  for (int k = first; k <= last; ++k)
    for (const ClipEvent& e : clip.events) {
      // Event time on the unwrapped scale: 0.5 s in a 2 s clip is 3.25 in cycle 3.
      float en = static_cast<float>(k) + e.time / len;
      if ((slot.fresh ? en >= a : en > a) && en <= b) system_->QueueEvent(this, &e);
    }
}

bool Animator::HasMotion(const AnimatorLayer& layer, const Slot& slot) {
  return slot.state >= 0 && !layer.states[static_cast<size_t>(slot.state)].empty();
}

void Animator::SampleSlot(const AnimatorLayer& layer, const Slot& slot, float weight, bool events) {
  if (slot.state < 0) return;
  const AnimatorState& s = layer.states[static_cast<size_t>(slot.state)];
  if (s.clip) {
    SampleClip(*s.clip, s.clipIndex, slot.norm, weight);
    if (events) QueueEvents(*s.clip, slot);
    return;
  }
  if (!s.tree || weights_.empty()) return;
  const BlendTree& tree = *s.tree;
  float x = tree.parameterX >= 0 ? params_[static_cast<size_t>(tree.parameterX)].f : 0.0f;
  float y = tree.parameterY >= 0 ? params_[static_cast<size_t>(tree.parameterY)].f : 0.0f;
  // Computed again here, since StateLength may have left another tree's weights in the array.
  tree.ComputeWeights(x, y, weights_.data());
  size_t best = 0;
  for (size_t i = 0; i < tree.children.size(); ++i) {
    // A strict comparison, so on a tie the child listed first wins.
    if (weights_[i] > weights_[best]) best = i;
    // All children are read at the same normalised time, which keeps clips of different lengths in
    // step.
    if (tree.children[i].clip)
      SampleClip(*tree.children[i].clip, tree.children[i].clipIndex, slot.norm, weights_[i] * weight);
  }
  // Only the dominant child's events fire, so strafe blends do not double footsteps.
  if (events && tree.children[best].clip) QueueEvents(*tree.children[best].clip, slot);
}

// Moves the pose left by the layers below toward this layer's samples, or adds to it for an
// additive layer. Bindings outside the mask, and properties no clip has touched, keep what they
// had.
void Animator::BlendLayer(const AnimatorLayer& layer, float weight) {
  const bool additive = layer.blending == LayerBlending::Additive;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Accum& a = accum_[i];
    const Binding& b = bindings_[i];
    if (!(b.group & layer.mask)) continue;
    Pose& p = pose_[i];
    if (a.wp > 0.0f) {
      Vec3 v = a.pos / a.wp;
      // The summed weight limits the effect: fading in from an empty state at 0.3, the average is
      // the full clip value but moves the pose by just 0.3 of the layer weight.
      float t = weight * std::min(a.wp, 1.0f);
      // An additive layer adds the clip's difference from the rest position, not the position
      // itself.
      p.pos = additive ? p.pos + (v - b.restPos) * t : p.pos + (v - p.pos) * t;
    }
    if (a.wr > 0.0f) {
      Quat q = glm::normalize(ToQuat(a.rot));
      float t = weight * std::min(a.wr, 1.0f);
      // inverse(rest) * q is the turn away from rest in the bone's own space. It is scaled by
      // blending from identity, then applied on top of the pose so far.
      if (additive) p.rot = glm::normalize(p.rot * Nlerp(kIdentity, glm::inverse(b.restRot) * q, t));
      else p.rot = t >= 1.0f ? q : Nlerp(p.rot, q, t);
    }
    if (a.ws > 0.0f) {
      Vec3 v = a.scl / a.ws;
      float t = weight * std::min(a.ws, 1.0f);
      p.scl = additive ? p.scl + (v - b.restScale) * t : p.scl + (v - p.scl) * t;
    }
  }
}

void Animator::Evaluate(float dt) {
  if (!bound_) Rebind();
  deltaPosition_ = Vec3(0.0f);
  if (!controller_) return;
  // A negative speed counts as 0, so playback stands still.
  dt *= std::max(speed, 0.0f);
  // Every evaluation starts from the rest pose; otherwise additive layers would pile up from frame
  // to frame.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    pose_[i].pos = bindings_[i].restPos;
    pose_[i].rot = bindings_[i].restRot;
    pose_[i].scl = bindings_[i].restScale;
  }
  Vec3 root(0.0f);
  const auto& layers = controller_->layers();
  for (size_t l = 0; l < layers.size(); ++l) {
    UpdateStateMachine(static_cast<int>(l), dt);
    LayerRun& run = layers_[l];
    float fade = run.next.state >= 0 && run.fadeDuration > 0.0f
                     ? Clamp01(run.fadeTime / run.fadeDuration) : 0.0f;
    // A layer resting in an empty state (most upper layers, most of the time) moves nothing.
    if (HasMotion(layers[l], run.cur) || HasMotion(layers[l], run.next)) {
      // The sums belong to one layer, so they start at zero for each. Both sides of a fade add to
      // the same sums, with weights 1 - fade and fade.
      std::fill(accum_.begin(), accum_.end(), Accum{});
      rootLocal_ = Vec3(0.0f);
      SampleSlot(layers[l], run.cur, 1.0f - fade, true);
      SampleSlot(layers[l], run.next, fade, true);
      // Root motion comes from the base layer alone.
      if (l == 0) root = rootLocal_;
      float weight = l == 0 ? 1.0f : run.weight;
      if (weight > 0.0f) BlendLayer(layers[l], weight);
    }
    // Cleared after sampling, because QueueEvents still needs the flag to include an event at the
    // start.
    run.cur.fresh = false;
    run.next.fresh = false;
    // Promoted after sampling, so the last frame of a fade already shows the new state at full
    // weight. The slot is copied whole and its time runs on without a jump.
    if (run.next.state >= 0 && run.fadeTime >= run.fadeDuration) {
      run.cur = run.next;
      run.next = Slot{};
      run.fadeTime = run.fadeDuration = 0.0f;
    }
  }
  // The velocity is in the object's space and is turned into a world-space step: 2 m/s over 0.02 s
  // at speed 1.5 gives 0.06 m. It is worked out even when applyRootMotion is off.
  deltaPosition_ = transform().rotation() * (root * dt);
}

namespace {
template <class T>
void PrefetchArray(const std::vector<T>& v, int write) {
  const char* p = reinterpret_cast<const char*>(v.data());
  const char* end = p + v.size() * sizeof(T);
  // One request per 64 bytes. The builtin needs its read or write argument as a constant, hence
  // the two calls.
  for (; p < end; p += 64) write ? __builtin_prefetch(p, 1) : __builtin_prefetch(p, 0);
}
}  // namespace

// A hint to the processor that changes no state. Stage 0 asks for the animator's own arrays, stage
// 1 for its bones' transforms; stage 1 walks bindings_, so the system asks for stage 0 one
// animator earlier.
void Animator::Prefetch(int stage) const {
  if (stage == 0) {
    PrefetchArray(params_, 0);
    PrefetchArray(layers_, 1);
    PrefetchArray(bindings_, 0);
    PrefetchArray(trackBinding_, 0);
    PrefetchArray(accum_, 1);
    PrefetchArray(pose_, 1);
    return;
  }
  for (const Binding& b : bindings_)
    if (const GameObject* o = b.object.get()) {
      const char* t = reinterpret_cast<const char*>(&o->transform());
      for (size_t k = 0; k < sizeof(Transform); k += 64) __builtin_prefetch(t + k, 1);
    }
}

void Animator::WritePose() {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    GameObject* o = bindings_[i].object.get();
    // A target that is gone is skipped and the other bones are still posed.
    if (!o) continue;
    Transform& t = o->transform();
    const Pose& p = pose_[i];
    // A bone that is just rotated keeps the position and scale that other code gave it.
    const uint8_t props = bindings_[i].props;
    if (props & kPropPos) t.SetLocalPosition(p.pos);
    if (props & kPropRot) t.SetLocalRotation(p.rot);
    if (props & kPropScale) t.SetLocalScale(p.scl);
  }
}

void Animator::ApplyRootMotion() {
  if (applyRootMotion && deltaPosition_ != Vec3(0.0f))
    transform().SetPosition(transform().position() + deltaPosition_);
}

// --- humanoid and IK ---

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  // HumanBone::Count and anything else outside the range gives null, as does a bone that was not
  // found.
  int b = static_cast<int>(bone);
  if (b < 0 || b >= kHumanBoneCount) return nullptr;
  GameObject* o = bones_[static_cast<size_t>(b)].get();
  return o ? &o->transform() : nullptr;
}

bool Animator::HasIKPass() const {
  if (!controller_) return false;
  for (const auto& l : controller_->layers())
    if (l.ikPass) return true;
  return false;
}

// Clears the weights but keeps the positions and rotations. A goal thus lasts one IK pass, and
// OnIK has to set its weight again each time.
void Animator::ClearIKGoals() {
  for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0.0f;
  lookAt_.weight = 0.0f;
}

// In this and the goal methods below, Count is no goal: setters ignore it and getters return zero.
void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 p) {
  if (goal != AvatarIKGoal::Count) goals_[static_cast<size_t>(goal)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat q) {
  if (goal != AvatarIKGoal::Count) goals_[static_cast<size_t>(goal)].rotation = q;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
  if (goal != AvatarIKGoal::Count) goals_[static_cast<size_t>(goal)].positionWeight = Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
  if (goal != AvatarIKGoal::Count) goals_[static_cast<size_t>(goal)].rotationWeight = Clamp01(w);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return goal != AvatarIKGoal::Count ? goals_[static_cast<size_t>(goal)].position : Vec3(0.0f);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return goal != AvatarIKGoal::Count ? goals_[static_cast<size_t>(goal)].positionWeight : 0.0f;
}
void Animator::SetLookAtPosition(Vec3 p) { lookAt_.position = p; }
void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
  lookAt_.weight = Clamp01(weight);
  lookAt_.body = Clamp01(body);
  lookAt_.head = Clamp01(head);
  lookAt_.eyes = Clamp01(eyes);
  lookAt_.clamp = Clamp01(clamp);
}

void Animator::SetUpdateInterval(int frames) {
  frames = std::clamp(frames, 1, 16);
  // Returns early so that setting the same interval every frame does not restart the countdown.
  if (frames == updateInterval_) return;
  // The system counts framesToUpdate_ down and evaluates when it drops below 0, then sets it to
  // the interval less 1. At 4 that is every fourth frame, with the time in between added up for
  // Evaluate.
  updateInterval_ = frames;
  // Spread over the frames of the cycle in turn, so that a crowd switched at once does not
  // evaluate all on the same frame.
  framesToUpdate_ = system_ ? system_->NextSpread() % frames : 0;
}

void Animator::ApplyIK() {
  if (!isHuman_) return;
  auto bone = [this](HumanBone b) { return GetBoneTransform(b); };
  // Look-at comes before the limbs: turning the spine and chest carries the arms along, so the
  // hands have to be solved afterwards.
  if (lookAt_.weight > 0.0f) {
    LookAtSolver::Bones chain{bone(HumanBone::Spine), bone(HumanBone::Chest), bone(HumanBone::Neck),
                              bone(HumanBone::Head)};
    LookAtSolver::Solve(chain, lookAt_.position, lookAt_.weight, lookAt_.body, lookAt_.head,
                        lookAt_.clamp);
  }
  // Knees bend forward, elbows backward and out, relative to the character's facing.
  const Transform& self = transform();
  struct Limb {
    AvatarIKGoal goal;
    HumanBone upper, lower, end;
    // Direction in which the middle joint, knee or elbow, should bend.
    Vec3 hint;
  };
  const Limb limbs[] = {
      {AvatarIKGoal::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot,
       self.forward()},
      {AvatarIKGoal::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
       HumanBone::RightFoot, self.forward()},
      {AvatarIKGoal::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand,
       -self.forward() - self.right() * 0.5f},
      {AvatarIKGoal::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
       HumanBone::RightHand, -self.forward() + self.right() * 0.5f},
  };
  for (const Limb& limb : limbs) {
    const IKGoal& g = goals_[static_cast<size_t>(limb.goal)];
    // A limb without a goal keeps its animated pose.
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
    Transform* a = bone(limb.upper);
    Transform* b = bone(limb.lower);
    Transform* c = bone(limb.end);
    if (!a || !b || !c) continue;
    if (g.positionWeight > 0.0f) {
      // Weight blends in world space from the animated place to the goal: at 0.5 the limb reaches
      // for the point halfway.
      Vec3 target = Lerp(c->position(), g.position, g.positionWeight);
      TwoBoneIK::Solve(*a, *b, *c, target, limb.hint);
    }
    // Set after the position solve, which turns the bones above and would carry the hand or foot
    // out of this rotation.
    if (g.rotationWeight >= 1.0f) c->SetRotation(g.rotation);
    else if (g.rotationWeight > 0.0f) c->SetRotation(Lerp(c->rotation(), g.rotation, g.rotationWeight));
  }
}

}  // namespace zn
