/*
 * Builds a GL program from the shared vertex shader and this object's fragment source, and guards
 * its use. compile needs loadSource to have filled source and fileName; it records success in
 * usable_, which setUniform, begin and end test, so a failed shader makes no GL calls in them. The
 * helpers above the class methods read the vertex text and fetch the driver's messages.
 */
#include "effects/ShaderOGL.h"

#include <GL/glew.h>

#include <vector>

#include "gui/GuiServices.h"
#include "ofLog.h"
#include "utils/ResourceAccess.h"

const char* const ShaderOGL::kVertexShaderFile = "shaders/PostProcessVS.glsl";

namespace {

std::string vertexShaderPath() {
    GuiServices* services = GuiServices::installed();
    return services ? services->resourcePath(ShaderOGL::kVertexShaderFile) : std::string("data/") + ShaderOGL::kVertexShaderFile;
}

bool readText(const std::string& path, std::string& out) {
    DeviceServices* device = DeviceServices::installed();
    return device ? device->readResourceFile(path, out) : resource_access::readFileFromDisk(path, out);
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    // One byte more than the reported length, zero-filled, so the text is terminated whatever the
    // driver writes.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

// Compiles text as a shader of type; false (logged) when the driver refuses it.
bool compileStage(GLuint shader, const std::string& text, const char* what, const std::string& file) {
    const GLchar* source = text.c_str();
    // The length is passed explicitly, so GL does not look for a terminating zero.
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    ofLog(OF_ERROR, "shader: the %s shader of %s does not compile: %s", what, file.c_str(), shaderLog(shader).c_str());
    return false;
}

}  // namespace

bool ShaderOGL::glReady() {
    // GLEW's entry points are pointers that stay null until loaded, so they are tested before a GL
    // call is made.
    return glCreateShader && glCreateProgram && glGetString(GL_VERSION) != nullptr;
}

ShaderOGL::~ShaderOGL() {
    if (!glDeleteProgram || !glDeleteShader) return;
    if (program) glDeleteProgram(program);
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);
}

void ShaderOGL::compile() {
    // Cleared first, so an early return cannot leave the result of an earlier compile standing.
    usable_ = false;
    if (!glReady()) {
        ofLog(OF_WARNING, "shader: no GL context, %s is not compiled", fileName.c_str());
        return;
    }
    std::string vertexText;
    const std::string vsPath = vertexShaderPath();
    if (!readText(vsPath, vertexText)) {
        ofLog(OF_ERROR, "shader: cannot read the vertex shader %s", vsPath.c_str());
        // Compilation goes on with an empty vertex text, so errors in the fragment shader are
        // still logged in the same run.
        vertexText.clear();
    }
    // a compile after an earlier one replaces its objects
    if (program) glDeleteProgram(program);
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);

    vertexShader = glCreateShader(GL_VERTEX_SHADER);
    fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    const bool vsOk = compileStage(vertexShader, vertexText, "vertex", vsPath);
    const bool fsOk = compileStage(fragmentShader, source, "fragment", fileName);
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The link message is kept for stages that both compiled; a failed stage has already logged
    // the real cause.
    if (vsOk && fsOk && linked != GL_TRUE)
        ofLog(OF_ERROR, "shader: %s does not link: %s", fileName.c_str(), programLog(program).c_str());
    usable_ = vsOk && fsOk && linked == GL_TRUE;
}

void ShaderOGL::setUniform(const std::string& name, float value) {
    if (!usable_ || !program) return;
    // The location is -1 for a name that is not an active uniform, and the value is then dropped.
    // glUniform1f writes to the program in use, so begin has to come first.
    const GLint location = glGetUniformLocation(program, name.c_str());
    if (location >= 0) glUniform1f(location, value);
}

void ShaderOGL::begin() {
    if (usable_ && program) glUseProgram(program);
}

void ShaderOGL::end() {
    if (usable_ && glUseProgram) glUseProgram(0);
}
