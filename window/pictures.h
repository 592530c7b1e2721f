// The game's pictures, listed once: X(asset, file in assets/, resource number in the Windows program file, side in
// pixels). The asset ids, the pictures' sizes in the layout, the Qt resources, the Windows resource script, both
// builds' lists of files and the files the generator draws all come from here. Plain preprocessor lines, so that
// the resource compiler reads it too.
#pragma once

#define TREMPAL_PICTURES(X)           \
    X(Field, "field.bmp", 101, 232)   \
    X(Player, "player.bmp", 102, 26)  \
    X(Mine, "mine.bmp", 103, 18)      \
    X(Exit, "exit.bmp", 104, 26)
