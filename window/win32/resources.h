// The numbers of the resources that trempal.rc binds into the program file.
#pragma once

#define IDI_TREMPAL 1  // the lowest icon number: the one Explorer shows for the file
#define IDB_FIELD 101
#define IDB_PLAYER 102
#define IDB_MINE 103
#define IDB_EXIT 104
