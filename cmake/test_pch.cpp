// Builds the precompiled header that the Windows trees' test programs share.
