/*
 * Writes a CSV trace of the player's and camera's drawn positions through one reused line buffer.
 * Open must succeed before Write has an effect; Write then finds its two objects, reads them and
 * hands the numbers to FormatLine. The destructor closes the file.
 */
#include "app/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace zn::app {

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the trace to " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fputs("frame,time,player_x,player_y,player_z,camera_x,camera_y,camera_z,yaw,pitch,scene\n", file_);
  return true;
}

int TraceWriter::FormatLine(char* out, int n, long long frame, double time, const float player[3],
                            const float camera[3], float yaw, float pitch, const char* sceneName) {
  int len = std::snprintf(out, static_cast<size_t>(n), "%lld,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%s\n", frame,
                          time, player[0], player[1], player[2], camera[0], camera[1], camera[2], yaw, pitch,
                          sceneName);
  // snprintf returns the length the full line would need; for 300 characters in a 256-byte buffer
  // that is cut to the 255 really stored. A format error gives 0.
  return len < 0 ? 0 : (len >= n ? n - 1 : len);
}

void TraceWriter::Write(Scene& scene) {
  if (!file_) return;
  // Looked up once and kept; looked up again only when the player or camera went away.
  if (!player_) player_ = scene.FindWithTag("GG");
  // A disabled camera is looked up again as well, so the trace can follow a switch to another one.
  if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = scene.FindObjectOfType<Camera>();
  // Zeros stand in for a missing player or camera, and the row is still written.
  float p[3] = {0, 0, 0}, c[3] = {0, 0, 0};
  float yaw = 0, pitch = 0;
  if (GameObject* o = player_.get()) {
    Vec3 v = o->transform().drawnPosition();
    p[0] = v.x, p[1] = v.y, p[2] = v.z;
  }
  if (Camera* cam = camera_.get()) {
    Vec3 v = cam->transform().drawnPosition();
    c[0] = v.x, c[1] = v.y, c[2] = v.z;
    Vec3 e = EulerAngles(cam->transform().drawnRotation());
    yaw = e.y;
    // Angles above 180 turn negative: 350 becomes -10.
    pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
  }
  const Time& t = scene.time();
  // The frame loop has counted the frame already: the line carries the frame's own number.
  int len = FormatLine(line_, static_cast<int>(sizeof line_), static_cast<long long>(t.frameCount - 1), t.time, p, c,
                       yaw, pitch, scene.name().c_str());
  std::fwrite(line_, 1, static_cast<size_t>(len), file_);
}

}  // namespace zn::app
