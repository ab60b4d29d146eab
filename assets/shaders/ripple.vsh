// Water ripple, vertex stage (GLSL ES 1.00). The picture is a grid of triangle strips; every
// live ripple pushes the texture lookup of the vertices near its wave front outwards. Border
// vertices (a_edge = 1) are left where they are so the picture's edge never tears.
//
// Ripple types: 0 one sharp crest, 1 a broad soft swell, 2 a drop in water (a train of rings).
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute float a_edge;

uniform mat4 u_mvp;
uniform vec2 texture_max;
uniform int ripple_num;

struct Ripple {
  vec2 center;
  vec2 coor_center;
  int ripple_type;
  float run_time;
  float current_radius;
};
#define MAX_RIPPLES 8
uniform Ripple ripples[MAX_RIPPLES];

varying vec2 v_texCoord;
varying float v_light;

const float LIFESPAN = 1.5;

void main() {
  vec2 tex = a_texCoord;
  float light = 0.0;
  for (int i = 0; i < MAX_RIPPLES; i++) {
    if (i >= ripple_num) break;
    vec2 d = a_position - ripples[i].center;
    float dist = length(d);
    if (dist < 0.001) continue;
    float r = ripples[i].current_radius;
    float fade = clamp(1.0 - ripples[i].run_time / LIFESPAN, 0.0, 1.0);
    float x = dist - r;
    float wave;
    if (ripples[i].ripple_type == 0) {
      wave = exp(-(x * x) / 200.0) * 1.2;
    } else if (ripples[i].ripple_type == 1) {
      wave = exp(-(x * x) / 2400.0) * 0.8;
    } else {
      wave = sin(x * 0.18) * exp(-(x * x) / 1800.0);
    }
    float amount = wave * fade * 0.012;
    vec2 dir = d / dist;
    tex += vec2(dir.x, -dir.y) * amount * texture_max;
    light += wave * fade * 0.25;
  }
  v_texCoord = mix(tex, a_texCoord, a_edge);
  v_light = light * (1.0 - a_edge);
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
