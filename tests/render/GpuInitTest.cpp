// Setting up the GPU side on a context that lacks something, or with a shader that does not
// compile: the renderer refuses with a message naming the cause and stays usable headless.
#include <cstring>
#include <string>

#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

GlProcLoader gRealLoader = nullptr;
const char* gHidden = "";

void* HidingLoader(const char* name) { return std::strcmp(name, gHidden) == 0 ? nullptr : gRealLoader(name); }

// glShaderSource that appends a line no GLSL compiler accepts.
using ShaderSourceFn = void (*)(unsigned, int, const char* const*, const int*);
ShaderSourceFn gRealShaderSource = nullptr;

void BrokenShaderSource(unsigned shader, int count, const char* const* parts, const int* lengths) {
  (void)lengths;  // the renderer passes zero-terminated strings
  const char* withError[16];
  int n = 0;
  for (; n < count && n < 15; ++n) withError[n] = parts[n];
  withError[n++] = "\nthis line is not GLSL\n";
  gRealShaderSource(shader, n, withError, nullptr);
}

void* BreakingLoader(const char* name) {
  if (std::strcmp(name, "glShaderSource") == 0) {
    gRealShaderSource = reinterpret_cast<ShaderSourceFn>(gRealLoader(name));
    return reinterpret_cast<void*>(&BrokenShaderSource);
  }
  return gRealLoader(name);
}

class GpuInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform& p = OffscreenPlatform();
    ASSERT_EQ(p.mode(), Platform::Mode::Offscreen);
    gRealLoader = p.glLoader();
  }
  // After a refusal: no GPU, visibility still computed, and a good context still works.
  void ExpectHeadlessThenRecovers() {
    EXPECT_FALSE(renderer.hasGpu());
    GameObject* cam = scene.CreateObject("Cam");
    cam->AddComponent<Camera>();
    GameObject* box = scene.CreateObject("Box");
    box->transform().SetPosition(Vec3(0, 0, 5));
    auto* r = box->AddComponent<MeshRenderer>(meshgen::Box(Vec3(1)), MakeMaterial(Vec4(1)));
    renderer.Render(scene);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(renderer.drawCalls(), 0);
    std::string error;
    ASSERT_EQ(renderer.InitGpu(gRealLoader, OffscreenPlatform().gles(), error), Renderer::GpuResult::Ok) << error;
    renderer.SetOutputSize(32, 24);
    renderer.Render(scene);
    EXPECT_GT(renderer.drawCalls(), 0);
  }
  Scene scene{"gpu-init", 1};
  Renderer renderer{scene};
};

TEST_F(GpuInitTest, AMissingGlFunctionIsNamed) {
  for (const char* name : {"glVertexAttribDivisor", "glDrawElementsInstanced", "glBlitFramebuffer"}) {
    gHidden = name;
    std::string error;
    EXPECT_EQ(renderer.InitGpu(&HidingLoader, OffscreenPlatform().gles(), error), Renderer::GpuResult::Unsupported);
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
  gHidden = "";
  ExpectHeadlessThenRecovers();
}

TEST_F(GpuInitTest, AShaderThatFailsToCompileCarriesTheCompilerLog) {
  std::string error;
  EXPECT_EQ(renderer.InitGpu(&BreakingLoader, OffscreenPlatform().gles(), error), Renderer::GpuResult::ShaderError);
  const std::string prefix = "failed to compile: ";
  const size_t at = error.find(prefix);
  ASSERT_NE(at, std::string::npos) << error;
  const std::string log = error.substr(at + prefix.size());
  EXPECT_NE(log.find("error"), std::string::npos) << "the compiler's own log follows: " << error;
  ExpectHeadlessThenRecovers();
}

}  // namespace
}  // namespace zn::test
