// Placeholder translation unit so the shell library has a source before its folders land.
