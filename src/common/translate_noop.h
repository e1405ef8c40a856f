#pragma once
// Marks a text of the designer's tools for translation where no Qt is linked: the macro is
// the text itself, and lupdate reads it as QT_TRANSLATE_NOOP, so the tools translate it in
// the context given ("marrowick::Settings", "marrowick::Rules").
#define MARROWICK_TRANSLATE_NOOP(context, text) text
