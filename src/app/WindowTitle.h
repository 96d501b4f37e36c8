#pragma once
// The main window's title: the application's name and version, or the open footage's file name.
#include <string>

std::string appWindowTitle();
// An empty path restores the application title; otherwise the title is the
// path's last component. Linux windows show no represented document.
void setWindowRepresentedFilename(std::string path);
