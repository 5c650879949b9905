#pragma once
// Frames in four line styles, attribute fills, screen rectangles copied to a
// buffer and back, and the report of the video mode. Attr 255 keeps colours.
#include <cstdint>
#include <vector>

void DrawBox(int top, int left, int bottom, int right, int style, int attr, int page);
void DrawBoxPage0(int top, int left, int bottom, int right, int style, int attr);
void FillAttr(int top, int left, int bottom, int right, int attr);
/// The buffer gets the cells row after row, character in the low byte.
void SaveRect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer);
void RestoreRect(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer);
void SaveRectPage0(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer);
void RestoreRectPage0(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer);
void VideoInfo(int& mode, int& page, int& pageSize, int& rows, int& columns);
