// The numbers of the program's resources and of the setup dialog's controls.
#pragma once

constexpr int setupDialogTemplate = 101;
constexpr int logoBitmap = 103;

constexpr int startButton = 1000;
constexpr int abortButton = 1001;
constexpr int fullscreenBox = 1002;
constexpr int soundBox = 1003;
constexpr int aboutButton = 1004;
constexpr int size640x480Button = 1005;
constexpr int depth32Box = 1006;
constexpr int size800x600Button = 1008;
constexpr int size1024x768Button = 1009;
constexpr int size1280x1024Button = 1010;
constexpr int colour32Box = 1011;
