#pragma once
// marrowick --chart KIND --input FILE --output FILE.svg|png: a chart of a marrowick-sim
// result drawn offscreen, without a display.

#include <QString>
#include <QStringList>

namespace marrowick {
namespace lab {

// The kinds, as the command line names them.
QStringList chartKinds();

// Draws the chart; 0 when written, 2 for a bad kind, input or output (one line on standard
// error).
int drawChartCommand(const QString& kind, const QString& input, const QString& output,
                     const QString& size);

}  // namespace lab
}  // namespace marrowick
