#pragma once
// How the pages' pictures reach the screen. The engine hands each page view a
// picture; Qt Quick puts it on the screen, through OpenGL by default. Where
// OpenGL is itself drawn on the processor (an X server without graphics
// hardware, Mesa's llvmpipe), every window's first picture waits for OpenGL's
// shaders to be compiled on the processor, and every later one is copied and
// blended once more for nothing: start-up with one page took a third longer
// than drawing in software. So: in software when there is no graphics hardware
// to gain from, through OpenGL when there is, and as the user said when they
// chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND).

#include <QString>

namespace EngineDrawing {

enum class Path { UserChoice, Software, Hardware };

struct Situation
{
    bool userChose = false;      // the user named a drawing back end
    bool engineGpuOff = false;   // the engine was told not to use the graphics card
    bool openGlAvailable = true; // an OpenGL context could be made
    QString openGlRenderer;      // what that context says draws for it
};

// The rule, apart from finding out the situation.
Path decide(const Situation& situation);

// True for the names Mesa and others give their processor-drawn OpenGL.
bool isSoftwareRenderer(const QString& renderer);

// Finds out the situation and sets the drawing up. Call once, after the
// application object exists and before the first page view is made.
Path choose();

} // namespace EngineDrawing
