#pragma once

// Window sizes and positions were designed in twips: 15 twips to a pixel at
// the usual 96 dots per inch.
constexpr int TwipsToPixels(int twips)
{
    return twips / 15;
}
