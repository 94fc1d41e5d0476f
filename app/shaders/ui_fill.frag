in vec4 Frag_Color;
out vec4 Out_Color;
void main() { Out_Color = Frag_Color; }
