// The numbers of the resources that trempal.rc binds into the program file.
#pragma once

#define IDI_TREMPAL 1  // the lowest icon number: the one Explorer shows for the file
// The pictures' numbers are in window/pictures.h.
