#pragma once
// Saves the GL back buffer (the frame just drawn, before the swap) as a PNG file.
#include <string>

bool saveBackBufferPng(const std::string& path, int width, int height);
