// The game's pictures, listed once: X(asset, file in assets/, resource number in the Windows program file). The
// asset ids, the Qt resources, the Windows resource script and both builds' lists of files all come from here.
// Plain preprocessor lines, so that the resource compiler reads it too.
#pragma once

#define TREMPAL_PICTURES(X)         \
    X(Field, "field.bmp", 101)      \
    X(Player, "player.bmp", 102)    \
    X(Mine, "mine.bmp", 103)        \
    X(Exit, "exit.bmp", 104)
