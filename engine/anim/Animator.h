#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/AvatarIKGoal.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace zn {

class AnimationSystem;
class Transform;
class GameObject;

/// Plays an AnimatorController on this object and the transforms below it. The scene's
/// AnimationSystem evaluates it in the animation phase: state machines, pose, clip events,
/// then OnRootMotion and OnIK(layer) on this object's components. Parameter and state calls may
/// be made at any time; IK setters only from OnIK.
class Animator : public Component {
 public:
  Animator() = default;
  /// Parameters and states are usable at once; the transforms are bound at the creation callback.
  explicit Animator(ControllerHandle controller) : controller_(std::move(controller)) { ResetRuntime(); }
  ~Animator() override;

  /// The identifier used by every by-hash call (same as AnimatorHash).
  static int StringToHash(std::string_view name) { return AnimatorHash(name); }

  /// Replaces the controller: parameters go back to their defaults, every layer starts its
  /// default state, tracks are bound to the transforms below this object.
  void SetController(ControllerHandle controller);
  const AnimatorController* controller() const { return controller_.get(); }
  /// Finds the track targets and humanoid bones again (after the object tree changed);
  /// parameters and playing states are kept.
  void Rebind();

  // --- parameters (an unknown name or a wrong type is ignored; getters return 0/false) ---
  void SetFloat(int hash, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  /// Moves the float toward `target`, critically damped over `dampTime` s, by `deltaTime` s.
  void SetFloat(int hash, float target, float dampTime, float deltaTime);
  void SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    SetFloat(StringToHash(name), target, dampTime, deltaTime);
  }
  float GetFloat(int hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(int hash, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int hash) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetBool(int hash, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  /// A bool's value, or whether a trigger is waiting.
  bool GetBool(int hash) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  /// Sets a trigger; it stays set until a transition that tests it is taken.
  void SetTrigger(int hash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

  // --- states ---
  /// Starts the state now at `normalizedTime`; layer −1 = the first layer that has it.
  void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  /// Fades to the state over `normalizedDuration` of the current state's length (0 = at once),
  /// the target starting at `normalizedOffset`. A state fades to itself by restarting.
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1,
                 float normalizedOffset = 0.0f);
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedOffset = 0.0f) {
    CrossFade(StringToHash(state), normalizedDuration, layer, normalizedOffset);
  }
  /// As CrossFade with the duration and offset in seconds.
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float offsetSeconds = 0.0f);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                            float offsetSeconds = 0.0f) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer, offsetSeconds);
  }
  /// The state a layer is playing (during a fade: the one faded from). Empty info for a bad layer.
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  /// The state being faded to; empty info when no fade runs.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  float GetLayerWeight(int layer) const;
  /// Weight 0–1 of a layer above the base one.
  void SetLayerWeight(int layer, float weight);

  /// Moves this object by the clips' root motion after evaluation.
  bool applyRootMotion = false;
  /// Advance by unscaled frame time (menus that animate while the game is paused).
  bool unscaledTime = false;
  /// Playback speed factor ≥ 0.
  float speed = 1.0f;
  /// Evaluates once every `frames` frames (1: every frame; clamped to [1, 16]) with the time of
  /// those frames: a far or unseen character's pose, clip events, root-motion and IK callbacks
  /// then run at a fraction of the frame rate. A change starts at a frame of its own spread.
  void SetUpdateInterval(int frames);
  int updateInterval() const { return updateInterval_; }
  /// Root motion of the last evaluation, world metres.
  Vec3 deltaPosition() const { return deltaPosition_; }

  // --- humanoid rig ---
  /// The bone object's transform, or nullptr when the rig has no such bone.
  Transform* GetBoneTransform(HumanBone bone) const;
  /// True when every humanoid bone was found below this object.
  bool isHuman() const { return isHuman_; }

  // --- IK goals: set from OnIK; cleared each frame before the IK callbacks, applied once after ---
  void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
  void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);
  /// 0 leaves the limb to the animation, 1 puts it on the goal.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetLookAtPosition(Vec3 worldPosition);
  /// weight overall; body (spine, chest), head (neck, head) and eyes shares; clamp 0 lets the
  /// look turn up to 180°, 1 limits it to 90° from the animated facing. All 0–1.
  void SetLookAtWeight(float weight, float body = 0.0f, float head = 1.0f, float eyes = 0.0f,
                       float clamp = 0.5f);

  // --- driven by the AnimationSystem ---
  /// Advances state machines by dt seconds, samples and blends the pose, queues clip events.
  void Evaluate(float dt);
  /// Starts loading, without waiting, what Evaluate reads (stage 0: this animator's arrays)
  /// or what WritePose writes (stage 1: the bone objects; needs stage 0's arrays).
  void Prefetch(int stage) const;
  /// Writes the blended pose to the bound transforms.
  void WritePose();
  /// Moves the object by deltaPosition when applyRootMotion.
  void ApplyRootMotion();
  /// Whether some layer asks for IK.
  bool HasIKPass() const;
  void ClearIKGoals();
  /// Applies look-at and limb goals to the bone transforms.
  void ApplyIK();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  friend class AnimationSystem;
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // damping state
  };
  struct Slot {
    int state = -1;
    float norm = 0.0f;
    float prevNorm = 0.0f;
    bool fresh = true;  // events exactly at the start time fire on the first advance
  };
  struct LayerRun {
    Slot cur, next;
    float fadeTime = 0.0f;
    float fadeDuration = 0.0f;  // seconds; fading while next.state >= 0
    float weight = 1.0f;
  };
  struct Binding {
    Weak<GameObject> object;
    Vec3 restPos{0.0f};
    Quat restRot{1, 0, 0, 0};
    Vec3 restScale{1.0f};
    uint32_t group = kGroupOther;
    uint8_t props = 0;  // bit 0 position, 1 rotation, 2 scale
  };
  struct Accum {
    Vec3 pos{0.0f};
    Vec4 rot{0.0f};
    Vec3 scl{0.0f};
    float wp = 0.0f, wr = 0.0f, ws = 0.0f;
  };
  struct Pose {
    Vec3 pos{0.0f};
    Quat rot{1, 0, 0, 0};
    Vec3 scl{1.0f};
  };
  struct IKGoal {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  struct LookAt {
    Vec3 position{0.0f};
    float weight = 0.0f, body = 0.0f, head = 1.0f, eyes = 0.0f, clamp = 0.5f;
  };

  void ResetRuntime();
  int FindLayerOf(int stateHash, int layer, int& stateIndex) const;
  void StartFade(int layer, int state, float seconds, float offsetNorm);
  float StateLength(const AnimatorState& s) const;
  float StateSpeed(const AnimatorState& s) const;
  void AdvanceSlot(const AnimatorLayer& layer, Slot& slot, float dt);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeMet(const AnimatorTransition& t, const Slot& slot, bool loop) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void UpdateStateMachine(int layerIndex, float dt);
  static bool HasMotion(const AnimatorLayer& layer, const Slot& slot);
  void SampleSlot(const AnimatorLayer& layer, const Slot& slot, float weight, bool events);
  void SampleClip(const AnimationClip& clip, int clipIndex, float norm, float weight);
  void Accumulate(ClipProperty property, Vec4 value, size_t binding, float weight);
  void QueueEvents(const AnimationClip& clip, const Slot& slot);
  void BlendLayer(const AnimatorLayer& layer, float weight);
  AnimatorStateInfo InfoOf(int layer, const Slot& slot) const;
  ParamValue* Param(int hash, AnimatorParameterType type);
  const ParamValue* Param(int hash, AnimatorParameterType type) const;

  ControllerHandle controller_;
  AnimationSystem* system_ = nullptr;
  int updateInterval_ = 1;
  int framesToUpdate_ = 0;     // frames left before the next evaluation
  float pendingTime_ = 0.0f;   // scaled and unscaled seconds of the frames skipped
  float pendingUnscaled_ = 0.0f;
  bool updatedThisFrame_ = true;
  std::vector<ParamValue> params_;
  std::vector<LayerRun> layers_;
  std::vector<Binding> bindings_;
  std::vector<Accum> accum_;
  std::vector<Pose> pose_;
  std::vector<uint8_t> clipSharedKeys_;  // per controller clip: all tracks share their key times
  std::vector<int> trackBinding_;   // flat: clip track → binding, −1 when unbound
  std::vector<int> clipTrackBase_;  // per controller clip: first entry in trackBinding_
  std::vector<float> weights_;      // blend-tree scratch
  std::array<Weak<GameObject>, kHumanBoneCount> bones_{};
  std::array<IKGoal, kIKGoalCount> goals_{};
  LookAt lookAt_;
  Vec3 deltaPosition_{0.0f};
  Vec3 rootLocal_{0.0f};
  bool isHuman_ = false;
  bool bound_ = false;
};

}  // namespace zn
