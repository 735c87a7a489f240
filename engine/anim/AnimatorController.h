#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendTree.h"
#include "engine/anim/HumanBone.h"

namespace zn {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int hash = 0;  ///< AnimatorHash(name)
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode {
  If,        ///< bool or trigger set
  IfNot,     ///< bool clear
  Greater,   ///< float or int > threshold
  Less,      ///< float or int < threshold
  Equals,    ///< int == threshold
  NotEqual,  ///< int != threshold
};

struct AnimatorCondition {
  int parameter = -1;  ///< index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

/// A move from one state to another when every condition holds (and the exit time, if any,
/// has passed). from = kAnyState makes it an "any state" transition, tested first.
struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  /// Normalised time of the source state; below 1 on a looping state it is met once per cycle.
  float exitTime = 1.0f;
  /// Cross-fade length: normalised to the source state's length, or seconds when fixedDuration.
  float duration = 0.25f;
  bool fixedDuration = false;
  /// Normalised time the target starts at.
  float offset = 0.0f;
  /// Any-state transitions only: may restart the state that is already playing.
  bool canTransitionToSelf = false;
};

/// One state: a clip or a blend tree (or neither: an empty state that contributes nothing).
struct AnimatorState {
  std::string name;
  int hash = 0;          ///< AnimatorHash(name)
  int fullPathHash = 0;  ///< AnimatorHash(layer name + "." + name)
  ClipHandle clip;
  int clipIndex = -1;  ///< clip's index in the controller's clips(), set by AddState
  std::shared_ptr<BlendTree> tree;
  float speed = 1.0f;
  int speedParameter = -1;  ///< float parameter multiplying speed, or −1
  bool loop = true;
  bool empty() const { return !clip && !tree; }
};

enum class LayerBlending { Override, Additive };

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;  ///< the base layer always has weight 1
  LayerBlending blending = LayerBlending::Override;
  uint32_t mask = kGroupAll;   ///< BoneGroup bits the layer may move
  bool ikPass = false;         ///< fires OnIK(layer) and applies IK goals
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

/// The data an animator runs: parameters, layers, states, transitions. Built once in code,
/// then shared (read-only) by every animator of a character kind.
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "controller") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  std::vector<AnimatorLayer>& layers() { return layers_; }

  /// Adds a parameter (or returns the existing index of that name).
  int AddFloat(std::string_view name, float value = 0.0f);
  int AddInt(std::string_view name, int value = 0);
  int AddBool(std::string_view name, bool value = false);
  int AddTrigger(std::string_view name);
  /// Parameter index by hash, or −1.
  int FindParameter(int hash) const;
  int FindParameter(std::string_view name) const;

  /// Adds a layer; returns its index.
  int AddLayer(std::string_view name, float weight = 1.0f,
               LayerBlending blending = LayerBlending::Override, uint32_t mask = kGroupAll,
               bool ikPass = false);
  /// Adds a clip state (clip may be null for an empty state); loop follows the clip.
  int AddState(int layer, std::string_view name, ClipHandle clip, float speed = 1.0f);
  /// Adds a blend-tree state; loop follows its first child.
  int AddBlendState(int layer, std::string_view name, BlendTree tree, float speed = 1.0f);
  /// State index on a layer by name hash or full-path hash, or −1.
  int FindState(int layer, int hash) const;
  int FindState(int layer, std::string_view name) const;

  /// Adds a transition; from = AnimatorTransition::kAnyState for an any-state transition.
  AnimatorTransition& AddTransition(int layer, int from, int to, float duration = 0.25f);
  /// Appends a condition on the named parameter; an unknown name is logged and ignored.
  void AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionMode mode,
                    float threshold = 0.0f);

  /// Every distinct clip the states use, in first-use order (for binding).
  const std::vector<const AnimationClip*>& clips() const { return clips_; }
  /// Index of a clip in clips(), or −1.
  int ClipIndex(const AnimationClip* clip) const;

 private:
  int AddParameter(std::string_view name, AnimatorParameterType type);
  int NoteClip(const AnimationClip* clip);  // its index in clips_, −1 for none

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  std::vector<const AnimationClip*> clips_;
};

using ControllerHandle = std::shared_ptr<const AnimatorController>;

/// The identifier of a parameter or state name (CRC-32 of its text, as an int).
int AnimatorHash(std::string_view name);

}  // namespace zn
