// The version of the product: every program of it carries it in its version
// block, and the setup takes its own from the DLL's.
#ifndef WYX_RESOURCES_VERSION_H
#define WYX_RESOURCES_VERSION_H

#define WYX_VERSION 1, 0, 0, 1

// "1, 0, 0, 1": the version as the version block's texts give it.
#define WYX_TEXT_OF(...) #__VA_ARGS__
#define WYX_TEXT(...) WYX_TEXT_OF(__VA_ARGS__)
#define WYX_VERSION_TEXT WYX_TEXT(WYX_VERSION)

#endif
