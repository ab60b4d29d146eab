// Water ripple, fragment stage (GLSL ES 1.00): samples the displaced texture coordinate and
// lights the wave crests a little.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D u_texture;

varying vec2 v_texCoord;
varying float v_light;

void main() {
  vec4 c = texture2D(u_texture, v_texCoord);
  gl_FragColor = vec4(c.rgb + vec3(clamp(v_light, -0.15, 0.25)), c.a);
}
