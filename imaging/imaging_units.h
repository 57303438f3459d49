// The start and end of the image codecs, for the program's start-up: the
// units' registrations run in a fixed order, called explicitly (no static
// initialisers), so that the newest registration of ".png" with TPicture is
// TPNGGraphic's:
//   1. the PNG image object: TPNGObject for "PNG";
//   2. the small controls' display facts and button captions;
//   3. the JPEG error handlers, installed into TJPEGImage;
//   4. the image-format library: its eleven extensions, "png" last.
// FinishImaging undoes them in the reverse order. Both are window thread
// only; a second StartImaging (or FinishImaging) without the other between
// them does nothing.
#pragma once

void StartImaging();
void FinishImaging();
