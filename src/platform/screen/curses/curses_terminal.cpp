// The ncursesw terminal (placeholder until the terminal layer lands).
