// The reference optimizer's time to fit one learner's reviews: every review on a later day than
// the one before, with the reviews before it, one item, as it trains.
// Usage: node fit_reference.mjs NODE_MODULES WORDS_FILE   (words as fsrsfit_probe simulate prints)
import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'

const [modules, wordsFile] = process.argv.slice(2)
const require = createRequire(modules + '/')
const binding = require('@open-spaced-repetition/binding')
const items = []
for (const line of readFileSync(wordsFile, 'utf8').split('\n')) {
  const numbers = line.trim().split(/\s+/).filter(Boolean).map(Number)
  const reviews = []
  let last = 0
  for (let i = 0; i + 1 < numbers.length; i += 2) {
    reviews.push(new binding.FSRSBindingReview(numbers[i + 1], reviews.length === 0 ? 0 : numbers[i] - last))
    last = numbers[i]
    if (reviews.length > 1 && reviews[reviews.length - 1].deltaT > 0)
      items.push(new binding.FSRSBindingItem(reviews.slice()))
  }
}
const start = performance.now()
await binding.computeParameters(items, { enableShortTerm: true })
console.log(`${items.length} ${(performance.now() - start).toFixed(0)}`)
