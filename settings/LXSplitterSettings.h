// The touch-size docking splitters switch ("Use Touch-Size Splitters"), kept as "Layout"/"UseBigSplitters" with the
// other preferences.
#pragma once

extern bool UseBigSplitters;
