// Placeholder until the pictures arrive.
