/*
 * Registers a factory that builds the graph window under the name "frmGraph".
 */
#include "graphs/GraphWindows.h"

#include "graphs/frmGraph.h"
#include "shell/frmMain.h"

void RegisterGraphWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmGraph"), [](frmMain &m) { return new frmGraph(m); });
}
